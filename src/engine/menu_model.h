#pragma once
// A plain popup menu: the option items an object offers a design surface.
// There is no design surface here; the items can be listed and clicked.

#include <functional>
#include <string>
#include <vector>

namespace bevaro {

struct MenuItem {
  std::string Caption;  // "-" is a separator
  bool Checked = false;
  std::function<void(MenuItem&)> OnClick;
};

struct MenuModel {
  std::vector<MenuItem> Items;

  MenuItem& Add(std::string caption, bool checked = false, std::function<void(MenuItem&)> onClick = {}) {
    return Items.emplace_back(MenuItem{std::move(caption), checked, std::move(onClick)});
  }
  void AddSeparator() { Add("-"); }
};

}  // namespace bevaro
