# Writes the code version (CodeVersion() in platform/app/RunVersion.h) to OUT: 16 hex digits of a
# SHA-256 over the files listed in LIST (paths relative to ROOT, one a line, each taken with the
# SHA-256 of its bytes). Run at build time, whenever one of them changes, by
# platform/app/CMakeLists.txt: cmake -DROOT=... -DLIST=... -DOUT=... -P CodeVersion.cmake
file(STRINGS "${LIST}" files)
set(text "")
foreach(f IN LISTS files)
  file(SHA256 "${ROOT}/${f}" h)
  string(APPEND text "${f} ${h}\n")
endforeach()
string(SHA256 digest "${text}")
string(SUBSTRING "${digest}" 0 16 digest)
file(WRITE "${OUT}" "#define BAMBOO_CODE_VERSION \"${digest}\"\n")
