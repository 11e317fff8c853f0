# Test analytics: the event reporter, the install-referrer collector and the browser variant.
bamboo_library(game_analytics
  SOURCES
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Scripts/AdKeys.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Scripts/InstallReferrerWrapper.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Scripts/CpiTestKit.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Scripts/RegisterAnalytics.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Web/Scripts/BrowserAnalyticsWrapper.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.cpp
    ${CMAKE_SOURCE_DIR}/HyperCasual/CpiTest/Scripts/AdKeysCpiTest.h
  PUBLIC platform_scene platform_render platform_java
  DEPS platform_assets platform_prefs platform_net platform_page nlohmann_json::nlohmann_json)
