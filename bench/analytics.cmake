# Frames of the analytics reporter and the network step while the endpoint answers or misbehaves,
# against the tests' HTTPS server (built with the tests).
if(BAMBOO_TESTS)
  bamboo_bench(analytics_fault_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnalyticsFaultBench.cpp
    DEPS game_analytics net_test_server platform_app)
endif()
