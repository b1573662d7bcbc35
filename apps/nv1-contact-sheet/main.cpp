// nv1-contact-sheet --out SHEET.png FOLDER...: the screens' golden images of the folders in one
// picture (ContactSheet.h), and beside it SHEET.txt naming each cell pair, row by row. Exit 1
// when an image could not be read or nothing was found, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>

#include "apps/nv1-contact-sheet/ContactSheet.h"

int main(int argc, char** argv) {
  std::string out;
  std::vector<std::filesystem::path> folders;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s --out SHEET.png FOLDER...\n", argv[0]);
      return 2;
    } else folders.emplace_back(argv[i]);
  }
  if (out.empty() || folders.empty()) {
    std::fprintf(stderr, "usage: %s --out SHEET.png FOLDER...\n", argv[0]);
    return 2;
  }
  const auto entries = nv1::tools::GatherScreens(folders);
  if (entries.empty()) {
    std::fprintf(stderr, "nv1-contact-sheet: no screen images in the folders given\n");
    return 1;
  }
  const nv1::tools::ContactSheetLayout layout;
  std::vector<std::string> problems;
  try {
    nv1::tools::DrawContactSheet(entries, layout, problems)->SavePng(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nv1-contact-sheet: %s\n", e.what());
    return 1;
  }
  std::ofstream index(std::filesystem::path(out).replace_extension(".txt"));
  index << "Each row holds " << layout.pairsPerRow << " screens, English then Arabic (dark red: no image):\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    index << "row " << i / layout.pairsPerRow + 1 << ", pair " << i % layout.pairsPerRow + 1 << ": " << entries[i].screen
          << (entries[i].english.empty() ? " (no English)" : "") << (entries[i].arabic.empty() ? " (no Arabic)" : "") << "\n";
  }
  for (const auto& p : problems) std::fprintf(stderr, "nv1-contact-sheet: %s\n", p.c_str());
  std::printf("%zu screens in %s\n", entries.size(), out.c_str());
  return problems.empty() ? 0 : 1;
}
