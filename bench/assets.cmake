bamboo_bench(asset_load_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AssetLoadBench.cpp DEPS platform_assets platform_prefs)
