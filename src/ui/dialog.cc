/*
 * Implements the dialog model. Controls are owned in insertion order and found by id with a linear
 * scan. Setters change a control and then tell the attached view. Fire applies a backend event to
 * the model before running the handlers registered for that control and event kind. Close marks
 * the dialog closed once, and a closed dialog ignores further events until Reopen.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <stdexcept>

namespace ardentix::ui {

// Maps each font to its face, cell width, height and boldness; the final return covers a value
// outside the enum, which gets the F1 spec.
FontSpec SpecOf(Font font) {
  switch (font) {
    case Font::kF1:
      return {"Courier New", 9, 16, true};
    case Font::kF2:
      return {"Courier New", 9.6, 16, false};
    case Font::kF3:
      return {"Courier New", 8, 14, true};
    case Font::kF4:
      return {"Courier New", 6, 12, false};
    case Font::kF5:
      return {"Courier New", 8, 14, false};
  }
  return {"Courier New", 9, 16, true};
}

// Virtual lists serve rows from the source up to row_count and plain lists from items; an index
// past the end gives an empty string either way, e.g. row 5'000'000 of 5'000'000 rows.
std::string Control::Row(std::size_t i) const {
  if (row_source) return i < row_count ? row_source(i) : std::string();
  return i < items.size() ? items[i] : std::string();
}

Dialog::Dialog(std::string title, int width, int height)
    : title_(std::move(title)), width_(width), height_(height) {}

void Dialog::SetTitle(std::string title) {
  title_ = std::move(title);
  if (view_) view_->TitleChanged(title_);
}

Control& Dialog::Add(ControlKind kind, std::string id, Rect rect, std::string text) {
  // Ids key Find, At and the handlers, so a second control with the same id is refused by
  // throwing.
  if (Find(id) != nullptr) throw std::logic_error("duplicate control id: " + id);
  auto control = std::make_unique<Control>();
  control->id = std::move(id);
  control->kind = kind;
  control->rect = rect;
  control->text = std::move(text);
  // Controls are held by unique_ptr, so the returned reference stays valid while later controls
  // are added and the vector grows.
  controls_.push_back(std::move(control));
  return *controls_.back();
}

Control& Dialog::AddButton(std::string id, std::string text, Rect rect) {
  return Add(ControlKind::kButton, std::move(id), rect, std::move(text));
}

Control& Dialog::AddLabel(std::string id, std::string text, Rect rect) {
  return Add(ControlKind::kLabel, std::move(id), rect, std::move(text));
}

Control& Dialog::AddEdit(std::string id, std::string text, Rect rect, int max_length) {
  Control& c = Add(ControlKind::kEdit, std::move(id), rect, std::move(text));
  // The limit is set after Add stores the text, so it applies only to later SetText calls and
  // change events, not to the initial text.
  c.max_length = max_length;
  return c;
}

Control& Dialog::AddList(std::string id, std::vector<std::string> items, Rect rect) {
  Control& c = Add(ControlKind::kList, std::move(id), rect);
  c.items = std::move(items);
  return c;
}

// Scans in insertion order and returns the first match, which is the only one because Add refuses
// duplicates.
Control* Dialog::Find(std::string_view id) {
  for (auto& c : controls_) {
    if (c->id == id) return c.get();
  }
  return nullptr;
}

const Control* Dialog::Find(std::string_view id) const {
  for (const auto& c : controls_) {
    if (c->id == id) return c.get();
  }
  return nullptr;
}

Control& Dialog::At(std::string_view id) {
  Control* c = Find(id);
  // At is for ids the caller knows exist; the message names both the id and the dialog title.
  if (c == nullptr) throw std::logic_error("no control " + std::string(id) + " in " + title_);
  return *c;
}

const Control& Dialog::At(std::string_view id) const {
  const Control* c = Find(id);
  if (c == nullptr) throw std::logic_error("no control " + std::string(id) + " in " + title_);
  return *c;
}

void Dialog::Notify(const Control& control) {
  if (view_) view_->ControlChanged(control);
}

void Dialog::SetText(std::string_view id, std::string text) {
  Control& c = At(id);
  // Same cut as a change event: with a limit of 5, ABCDEFG is stored as ABCDE; a limit of 0 or
  // less means no limit.
  if (c.max_length > 0 && text.size() > static_cast<std::size_t>(c.max_length)) {
    text.resize(static_cast<std::size_t>(c.max_length));
  }
  c.text = std::move(text);
  Notify(c);
}

void Dialog::SetItems(std::string_view id, std::vector<std::string> items) {
  Control& c = At(id);
  c.items = std::move(items);
  // Plain items turn a virtual list back into a plain one, and the selection is dropped because
  // old row numbers may no longer exist.
  c.row_source = nullptr;
  c.row_count = 0;
  c.selected.clear();
  Notify(c);
}

void Dialog::SetVirtualRows(std::string_view id, std::size_t count,
                            std::function<std::string(std::size_t)> source) {
  Control& c = At(id);
  // Items are cleared because RowCount and Row read the source whenever one is set.
  c.items.clear();
  c.row_count = count;
  c.row_source = std::move(source);
  c.selected.clear();
  Notify(c);
}

void Dialog::SetSelection(std::string_view id, int index) {
  Control& c = At(id);
  c.selected.clear();
  // A negative index leaves the selection empty.
  if (index >= 0) c.selected.push_back(index);
  Notify(c);
}

void Dialog::SetValue(std::string_view id, int value) {
  Control& c = At(id);
  c.value = value;
  Notify(c);
}

void Dialog::SetEnabled(std::string_view id, bool enabled) {
  Control& c = At(id);
  c.enabled = enabled;
  Notify(c);
}

void Dialog::SetVisible(std::string_view id, bool visible) {
  Control& c = At(id);
  c.visible = visible;
  Notify(c);
}

void Dialog::SetCells(std::string_view id, std::vector<std::string> columns,
                      std::vector<std::vector<std::string>> cells) {
  Control& c = At(id);
  c.columns = std::move(columns);
  c.cells = std::move(cells);
  Notify(c);
}

void Dialog::SetTree(std::string_view id, TreeNode root) {
  Control& c = At(id);
  // A static tree replaces any on-demand source.
  c.tree = std::move(root);
  c.tree_source = nullptr;
  Notify(c);
}

void Dialog::SetTreeSource(std::string_view id, TreeSource source) {
  Control& c = At(id);
  // The static tree is emptied so that only the source supplies nodes.
  c.tree = TreeNode{};
  c.tree_source = std::move(source);
  Notify(c);
}

// For callers that changed a Control directly through Find or At, so the view still hears of the
// change.
void Dialog::Touch(std::string_view id) { Notify(At(id)); }

void Dialog::On(std::string_view id, EventKind kind, Handler handler) {
  // Handlers live in a multimap keyed by control id and event kind, so several handlers for the
  // same pair all run, in registration order.
  handlers_.emplace(std::make_pair(std::string(id), kind), std::move(handler));
}

void Dialog::AddTimer(TimerSpec timer, Handler handler) {
  // A timer fires as a kTimer event on its own id; recording the spec is what lets Fire recognise
  // that id.
  On(timer.id, EventKind::kTimer, std::move(handler));
  timers_.push_back(std::move(timer));
}

bool Dialog::Fire(const Event& event) {
  // A closed dialog takes no events at all, not even the close box.
  if (closed_) return false;
  if (event.kind == EventKind::kClose) {
    const auto range = handlers_.equal_range({std::string(), EventKind::kClose});
    // Close events bypass the control lookup and use the empty id; with no close handler the box
    // closes with result 0, otherwise the handlers decide whether to close.
    if (range.first == range.second) {
      Close(0);
      return true;
    }
    for (auto it = range.first; it != range.second; ++it) it->second(*this, event);
    return true;
  }
  bool known = false;
  if (Control* c = Find(event.control)) {
    // A disabled or hidden control rejects the event before the model changes or any handler runs.
    if (!c->enabled || !c->visible) return false;
    known = true;
    switch (event.kind) {
      case EventKind::kChange:
        if (c->kind == ControlKind::kCheckBox) {
          // Check boxes take the event index as their value: any nonzero index checks the box,
          // zero unchecks it.
          c->value = event.index != 0 ? 1 : 0;
        } else {
          c->text = event.text;
          if (c->max_length > 0 && c->text.size() > static_cast<std::size_t>(c->max_length)) {
            c->text.resize(static_cast<std::size_t>(c->max_length));
          }
        }
        break;
      case EventKind::kSelect:
      case EventKind::kActivate:
        // Lists and drop-downs refuse rows past the end (with rows a, b, c, index 3 fails); trees
        // and grids skip this check, and negative indexes pass, as tree selects by text carry -1.
        if (event.index >= 0 && static_cast<std::size_t>(event.index) >= c->RowCount() &&
            c->kind != ControlKind::kTree && c->kind != ControlKind::kGrid) {
          return false;
        }
        if (c->multi_select && event.kind == EventKind::kSelect) {
          // Toggle the row in a multiple selection.
          auto it = std::find(c->selected.begin(), c->selected.end(), event.index);
          if (it == c->selected.end()) {
            c->selected.push_back(event.index);
          } else {
            c->selected.erase(it);
          }
        } else {
          // Single selection, and every activate, replaces the selection; index -1 leaves it
          // empty.
          c->selected.clear();
          if (event.index >= 0) c->selected.push_back(event.index);
        }
        // A drop-down shows the chosen row as its text.
        if (c->kind == ControlKind::kDropDown && event.index >= 0) {
          c->text = c->Row(static_cast<std::size_t>(event.index));
        }
        break;
      default:
        break;
    }
  } else {
    // An id with no control may still be a menu item, tool button or timer; these have no model
    // state, so only their handlers run.
    for (const auto& menu : menus_) {
      for (const auto& item : menu.items) known = known || item.id == event.control;
    }
    for (const auto& button : tool_buttons_) known = known || button.id == event.control;
    for (const auto& timer : timers_) known = known || timer.id == event.control;
  }
  if (!known) return false;
  const auto range = handlers_.equal_range({event.control, event.kind});
  // Stops as soon as a handler closes the dialog, so later handlers for the same event never see a
  // closed dialog.
  for (auto it = range.first; it != range.second && !closed_; ++it) it->second(*this, event);
  return true;
}

void Dialog::Close(int result) {
  // Only the first close counts: its result is kept and the view is told once.
  if (closed_) return;
  closed_ = true;
  result_ = result;
  if (view_) view_->CloseRequested();
}

}  // namespace ardentix::ui
