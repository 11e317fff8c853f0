bamboo_bench(physics_step_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PhysicsStepBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp DEPS platform_physics)
