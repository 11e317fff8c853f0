/*
 * Checks that property names map to stable integer ids, and that a MaterialPropertyBlock stores
 * colours and floats under those ids. An unset value reads back as the fallback the caller passes.
 */
#include <gtest/gtest.h>

#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/PropertyId.h"

namespace platform {
namespace {

TEST(PropertyId, SameNameSameIdDifferentNamesDifferentIds) {
  const int base = Shader::PropertyToID("_BaseColor");
  const int alpha = Shader::PropertyToID("_Alpha");
  EXPECT_EQ(Shader::PropertyToID("_BaseColor"), base);
  // The name is put together at run time, so the id has to follow from the characters and not from
  // the address of a literal.
  EXPECT_EQ(Shader::PropertyToID(std::string("_Al") + "pha"), alpha);
  EXPECT_NE(base, alpha);
  EXPECT_NE(Shader::PropertyToID("_basecolor"), base);  // names are case-sensitive
  EXPECT_EQ(Shader::PropertyName(base), "_BaseColor");
  // Looking up -1 gives an empty name instead of failing.
  EXPECT_EQ(Shader::PropertyName(-1), "");
}

TEST(MaterialPropertyBlock, SetGetHasClear) {
  const int color = Shader::PropertyToID("_BaseColor"), alpha = Shader::PropertyToID("_Alpha");
  MaterialPropertyBlock b;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.HasColor(color));
  EXPECT_EQ(b.GetColor(color, Color::Black()), Color::Black());  // fallback when unset
  EXPECT_EQ(b.GetFloat(alpha, 0.25f), 0.25f);

  b.SetColor(color, {0.1f, 0.2f, 0.3f, 1});
  b.SetColor(color, {0.4f, 0.5f, 0.6f, 0.7f});  // a second set replaces, does not add
  b.SetFloat(alpha, 0.55f);
  EXPECT_EQ(b.Colors().size(), 1u);
  EXPECT_EQ(b.GetColor(color), Color(0.4f, 0.5f, 0.6f, 0.7f));
  EXPECT_FALSE(b.HasFloat(color));  // colours and floats are separate under the same id
  EXPECT_EQ(b.GetFloat(alpha), 0.55f);

  // Both kinds are set at this point, so IsEmpty afterwards shows that colours and floats are
  // dropped together.
  b.Clear();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.HasColor(color));
}

}  // namespace
}  // namespace platform
