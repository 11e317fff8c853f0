// Every shader, in both dialects it is built for, through the reference GLSL compiler: the desktop
// one as GLSL 3.30 core, the browser one as GLSL ES 3.00 (what WebGL 2 accepts).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/gl/Shaders.h"

namespace shaders = platform::gl::shaders;
using shaders::Dialect;
using shaders::Stage;

namespace {

struct Validation {
  bool ok;
  std::string log;
};

// Runs glslangValidator on `source`, written to a file whose extension names the stage.
Validation Validate(const std::string& name, Stage stage, const std::string& source) {
  const auto dir = std::filesystem::temp_directory_path() / ("bamboo-shaders-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / (name + (stage == Stage::Vertex ? ".vert" : ".frag"));
  const auto log = dir / (name + ".log");
  std::ofstream(file) << source;
  const std::string command = std::string(BAMBOO_GLSLANG) + " '" + file.string() + "' > '" + log.string() + "' 2>&1";
  const int rc = std::system(command.c_str());
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  return {rc == 0, text.str()};
}

struct Program {
  const char* name;
  const char* vertex;
  const char* fragment;
};

const Program kPrograms[] = {
    {"lit", shaders::kLitVertex, shaders::kLitFragment},
    {"shadow", shaders::kShadowVertex, shaders::kShadowFragment},
    {"post", shaders::kPostVertex, shaders::kPostFragment},
    {"image", shaders::kImageVertex, shaders::kImageFragment},
};

TEST(ShaderDialect, EveryProgramCompilesInBothDialects) {
  for (const Program& p : kPrograms) {
    for (Dialect d : {Dialect::Desktop, Dialect::Es}) {
      const std::string tag = std::string(p.name) + (d == Dialect::Es ? ".es" : ".desktop");
      for (Stage s : {Stage::Vertex, Stage::Fragment}) {
        const std::string source = std::string(shaders::Prefix(d, s)) + (s == Stage::Vertex ? p.vertex : p.fragment);
        const Validation v = Validate(tag, s, source);
        EXPECT_TRUE(v.ok) << tag << (s == Stage::Vertex ? " vertex" : " fragment") << ":\n" << v.log;
      }
    }
  }
}

// The browser dialect needs its precision line: without it the fragment shaders are refused, so
// the check above would catch a prefix that lost it.
TEST(ShaderDialect, EsFragmentsNeedTheirPrecision) {
  for (const Program& p : kPrograms) {
    const Validation v = Validate(std::string(p.name) + ".bare", Stage::Fragment, std::string("#version 300 es\n") + p.fragment);
    EXPECT_FALSE(v.ok) << p.name;
    EXPECT_NE(v.log.find("precision"), std::string::npos) << v.log;
  }
}

TEST(ShaderDialect, SourcesCarryNoVersionOfTheirOwn) {
  for (const Program& p : kPrograms) {
    EXPECT_EQ(std::string(p.vertex).find("#version"), std::string::npos) << p.name;
    EXPECT_EQ(std::string(p.fragment).find("#version"), std::string::npos) << p.name;
  }
}

}  // namespace
