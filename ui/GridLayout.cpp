#include "GridLayout.h"
const GridLayout* FindGridLayout(std::string_view) { return nullptr; }
int GridLayoutToPixels(int stored, int unit) { return unit > 0 ? stored / (1000 / unit) : 0; }
void ApplyGridLayout(const GridLayout&, wxGrid&) {}
