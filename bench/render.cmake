# One GL frame of a 30-mesh scene at 1280 × 720 (llvmpipe on SDL's offscreen driver when there is
# no display).
bamboo_bench(render_bench SOURCES RenderFrameBench.cpp DEPS platform_app_desktop PkgConfig::EPOXY)
