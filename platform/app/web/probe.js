// Module.bamboo: the running game's state for the page and the browser tests (PageProbe.h).
Module['bamboo'] = {
  state: function () { return JSON.parse(UTF8ToString(_bamboo_probe_state())); },
  object: function (name, under) {
    return JSON.parse(UTF8ToString(ccall('bamboo_probe_object', 'number', ['string', 'string'], [name, under || ''])));
  },
  objects: function (name) {
    return JSON.parse(UTF8ToString(ccall('bamboo_probe_objects', 'number', ['string'], [name])));
  },
  prefInt: function (key, fallback) {
    return ccall('bamboo_probe_pref_int', 'number', ['string', 'number'], [key, fallback || 0]);
  },
};
