#pragma once
// What this build is, for the program's banner and --help.
namespace nv1::game {
const char* BuildVersion();
const char* BuildType();
}  // namespace nv1::game
