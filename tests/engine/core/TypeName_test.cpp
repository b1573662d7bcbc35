/*
 * Checks that type names come out readable and fully qualified; the expected texts follow the
 * spelling of one compiler and standard library.
 */
#include "engine/core/TypeName.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Math.h"

namespace nv1 {
namespace {

// Being in the unnamed namespace, it shows how such a scope is spelled.
struct LocalRow {};

TEST(TypeNameTest, NamesKeepTheirNamespacesAndTemplateArguments) {
  EXPECT_EQ(DemangledTypeName(typeid(Vector2)), "nv1::Vector2");
  EXPECT_EQ(DemangledTypeName(typeid(LocalRow)), "nv1::(anonymous namespace)::LocalRow");
  EXPECT_EQ(DemangledTypeName(typeid(int)), "int");
  EXPECT_EQ(DemangledTypeName(typeid(std::map<int, Vector2>)),
            "std::map<int, nv1::Vector2, std::less<int>, std::allocator<std::pair<int const, nv1::Vector2> > >");
}

}  // namespace
}  // namespace nv1
