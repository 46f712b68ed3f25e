// Dialog models as toolkit windows: a binder builds the controls of a
// Dialog on a wxDialog (modal) or a wxFrame (the top-level window with its
// menus, tool bar and message bar), turns user input into model events and
// model changes into control updates.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#if ARDENTIX_WX_WEBVIEW
#include <wx/webview.h>
#endif

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>

#include "ui/wx/internal.h"

namespace ardentix::ui::desktop {

namespace {

// A function-local static, so the one observer exists on first use whatever the order of static
// start-up; an empty function means no observer, and every caller tests it before the call.
WindowObserver& Observer() {
  static WindowObserver observer;
  return observer;
}

// Model handlers run feature code; an exception that leaves one ends in the
// error trap with the exception still in hand.
template <class F>
void Guarded(F&& f) {
  // The handler runs inside the try; std::terminate is called from within the catch block, so the
  // exception is still the current one when the terminate handler runs.
  try {
    f();
  } catch (...) {
    std::terminate();
  }
}

// Lists and grids: rows come from the model control as the list draws them,
// so a list of millions of lines costs nothing until it is scrolled.
class ListView : public wxListCtrl {
 public:
  // Report mode and virtual: the control keeps no rows of its own. Grids get a header and lists
  // none. Selection is single unless the model control is multi_select. The reference to the model
  // control must outlive the widget.
  ListView(wxWindow* parent, const Control& control)
      : wxListCtrl(parent, wxID_ANY, wxPoint(control.rect.x, control.rect.y),
                   wxSize(control.rect.width, control.rect.height),
                   wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN |
                       (control.kind == ControlKind::kGrid ? 0 : wxLC_NO_HEADER) |
                       (control.multi_select ? 0 : wxLC_SINGLE_SEL)),
        control_(control) {}

  // Rebuilds columns and the item count from the model control. Only the count is set; the row
  // texts are fetched through OnGetItemText as rows are drawn. Grid columns share the rect width,
  // each at least 60: width 400 with 3 columns gives 133, and with 10 columns gives 60 instead of
  // 40.
  void Refill() {
    ClearAll();
    if (control_.kind == ControlKind::kGrid) {
      const int width =
          control_.columns.empty()
              ? control_.rect.width
              : std::max(60, control_.rect.width / static_cast<int>(control_.columns.size()));
      for (std::size_t i = 0; i < control_.columns.size(); ++i) {
        AppendColumn(FromLatin1(control_.columns[i]), wxLIST_FORMAT_LEFT, width);
      }
      SetItemCount(static_cast<long>(control_.cells.size()));
    } else {
      // The column is as wide as the widest of the first rows, so long
      // lines scroll sideways.
      int width = control_.rect.width - 24;
      // Only the first 500 rows are measured. With a rect of 300 the column starts at 276; a row
      // 400 wide makes it 412.
      const std::size_t count = control_.RowCount();
      for (std::size_t i = 0; i < count && i < 500; ++i) {
        width = std::max(width, GetTextExtent(FromLatin1(control_.Row(i))).GetWidth() + 12);
      }
      AppendColumn(wxString(), wxLIST_FORMAT_LEFT, width);
      SetItemCount(static_cast<long>(count));
    }
    // Update calls this with updating_ set, so the select events these calls raise are not sent to
    // the model. Rows beyond the item count are skipped.
    for (int row : control_.selected) {
      if (row >= 0 && row < GetItemCount()) {
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
      }
    }
    Refresh();
  }

  // Joins every column's text with " | " for the observer's "list:" lines; at least one column is
  // read even when the list has none.
  std::string RowText(long row) const {
    std::string text;
    const int columns = std::max(1, GetColumnCount());
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += " | ";
      text += ToLatin1(OnGetItemText(row, c));
    }
    return text;
  }

 protected:
  // A grid cell outside the model's rows or columns reads as empty; a plain list ignores the
  // column and asks the model for the whole row.
  wxString OnGetItemText(long item, long column) const override {
    const auto row = static_cast<std::size_t>(item);
    if (control_.kind == ControlKind::kGrid) {
      if (row < control_.cells.size() &&
          static_cast<std::size_t>(column) < control_.cells[row].size()) {
        return FromLatin1(control_.cells[row][static_cast<std::size_t>(column)]);
      }
      return wxString();
    }
    return FromLatin1(control_.Row(row));
  }

 private:
  const Control& control_;
};

// Nodes of a fixed tree carry their depth-first number. Nodes from a tree source carry -1 and the
// source's id, and start unloaded only when they have children.
class NodeData : public wxTreeItemData {
 public:
  explicit NodeData(int index) : index(index) {}
  NodeData(int index, std::uint64_t id, bool loaded) : index(index), id(id), loaded(loaded) {}
  int index;
  std::uint64_t id = 0;  // trees filled on demand: the source's id of the node
  bool loaded = true;    // its children have been asked for
};

// Tree nodes are numbered 0, 1, 2... in depth-first order (a node before its
// children); that number is the index of the tree's select events.
void AddNodes(wxTreeCtrl* tree, const wxTreeItemId& parent, const TreeNode& node, int& counter) {
  for (const auto& child : node.children) {
    wxTreeItemId item =
        tree->AppendItem(parent, FromLatin1(child.text), -1, -1, new NodeData(counter++));
    AddNodes(tree, item, child, counter);
  }
}

// Appends the nodes a tree source lists under `parent`; nodes marked
// expanded are opened, which asks for their children in turn.
void AddSourceNodes(wxTreeCtrl* tree, const wxTreeItemId& parent,
                    const std::vector<TreeItem>& items) {
  // Nodes to open are collected and expanded only after all siblings are appended. Each Expand
  // raises the expanding event, which asks the source for that node's children. Nodes without
  // children are marked loaded, so opening them asks nothing.
  std::vector<wxTreeItemId> open;
  for (const TreeItem& node : items) {
    wxTreeItemId item = tree->AppendItem(parent, FromLatin1(node.text), -1, -1,
                                         new NodeData(-1, node.id, !node.has_children));
    if (node.has_children) tree->SetItemHasChildren(item, true);
    if (node.has_children && node.expanded) open.push_back(item);
  }
  for (const wxTreeItemId& item : open) tree->Expand(item);
}

// The first node under `parent` that shows (the children of opened nodes)
// with this text.
wxTreeItemId FindShownNode(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text) {
  // Depth first, a node before its descendants; children of closed nodes are not searched. An
  // invalid parent, such as the root of an empty tree, gives an invalid id.
  if (!parent.IsOk()) return {};
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
       item = tree->GetNextChild(parent, cookie)) {
    if (tree->GetItemText(item) == text) return item;
    if (tree->IsExpanded(item)) {
      if (wxTreeItemId found = FindShownNode(tree, item, text); found.IsOk()) return found;
    }
  }
  return {};
}

// "tree: " lines of the nodes under `parent` that show (the children of
// opened nodes), indented by two blanks a level, until `out` holds `limit`.
void OpenTreeLines(wxTreeCtrl* tree, const wxTreeItemId& parent, std::size_t depth,
                   std::size_t limit, std::vector<std::string>& out) {
  // `limit` bounds the total size of `out`, lines from earlier controls included, not only the
  // lines added here.
  if (!parent.IsOk()) return;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk() && out.size() < limit;
       item = tree->GetNextChild(parent, cookie)) {
    out.push_back("tree: " + std::string(2 * depth, ' ') + ToLatin1(tree->GetItemText(item)));
    if (tree->IsExpanded(item)) OpenTreeLines(tree, item, depth + 1, limit, out);
  }
}

// Calls its task on every tick; whether it repeats is set by the Start or StartOnce call.
class ModelTimer : public wxTimer {
 public:
  explicit ModelTimer(std::function<void()> tick) : tick_(std::move(tick)) {}
  void Notify() override { tick_(); }

 private:
  std::function<void()> tick_;
};

class Binder;
// Binders in the order Start ran, each removed by its Stop; the last one is the innermost window.
std::vector<Binder*>& OpenWindows() {
  static std::vector<Binder*> windows;
  return windows;
}

// Both the model's view, which turns model changes into control updates, and the observer's handle
// on the window. Calls must run in this order: Build, Start, then Stop, which the destructor also
// calls.
class Binder : public DialogView, public ShownWindow {
 public:
  Binder(Dialog& model, wxTopLevelWindow* top, wxWindow* canvas)
      : model_(model), top_(top), canvas_(canvas) {}
  ~Binder() override { Stop(); }
  Binder(const Binder&) = delete;
  Binder& operator=(const Binder&) = delete;

  // Set by the runner; CloseRequested calls it to end the modal dialog or the frame's event loop.
  std::function<void()> on_close;
  wxTopLevelWindow* top() const { return top_; }

  void Build() {
    // ControlChanged for a control whose widget is not built yet finds no entry in widgets_ and is
    // ignored.
    model_.AttachView(this);
    // Menus, tool bar and message bar are built only when the top window is a frame; dialogs get
    // none.
    if (auto* frame = dynamic_cast<wxFrame*>(top_)) BuildFrameParts(frame);
    for (const auto& control : model_.controls()) BuildControl(*control);
    top_->Bind(wxEVT_CLOSE_WINDOW, &Binder::OnCloseBox, this);
    top_->Bind(wxEVT_CHAR_HOOK, &Binder::OnKey, this);
  }

  // Starts the timers and tells the observer once the loop runs.
  void Start() {
    // Registered before the timers start, so TopWindow names this window from now on.
    OpenWindows().push_back(this);
    for (const auto& spec : model_.timers()) {
      const std::string id = spec.id;
      // Each timer sends a Timer event with its spec's id; Stop stops and drops them before the
      // binder goes, so `this` stays valid while they run.
      auto timer = std::make_unique<ModelTimer>([this, id] { Fire(Event::Timer(id)); });
      // A period below 1 ms becomes 1.
      const int ms = std::max(1, spec.milliseconds);
      if (spec.repeat) {
        timer->Start(ms);
      } else {
        timer->StartOnce(ms);
      }
      timers_.push_back(std::move(timer));
    }
    // The callback runs later on the event loop. The weak pointer expires when the binder is
    // destroyed, so a gone binder is never touched. If Stop ran first, shown_ stays false, and the
    // observer gets neither "shown" nor "closed".
    std::weak_ptr<bool> alive = alive_;
    wxTheApp->CallAfter([this, alive] {
      if (alive.expired() || stopped_) return;
      shown_ = true;
      if (Observer()) Observer()(*this, WindowStage::kShown);
    });
  }

  void Stop() {
    // Runs once: the runners and the destructor both call it.
    if (stopped_) return;
    stopped_ = true;
    for (auto& timer : timers_) timer->Stop();
    timers_.clear();
    auto& open = OpenWindows();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    // Detaches only when the model still names this binder as its view.
    if (model_.view() == this) model_.AttachView(nullptr);
    // "closed" is sent only after "shown", so the observer always sees the two as a pair.
    if (shown_ && Observer()) Observer()(*this, WindowStage::kClosed);
  }

  void Fire(const Event& event) {
    // Events after Stop are dropped; the model's handler runs under Guarded.
    if (stopped_) return;
    Guarded([&] { model_.Fire(event); });
  }

  // --- DialogView -----------------------------------------------------------
  void ControlChanged(const Control& control) override {
    // Controls without a bound widget are ignored.
    auto it = widgets_.find(control.id);
    if (it == widgets_.end()) return;
    Update(it->second);
  }
  void TitleChanged(const std::string& title) override { top_->SetTitle(FromLatin1(title)); }
  void CloseRequested() override {
    if (on_close) on_close();
  }

  // --- ShownWindow ----------------------------------------------------------
  Dialog& model() override { return model_; }
  std::vector<std::string> Texts() override;
  bool SavePng(const std::string& path) override;
  bool Press(const std::string& id) override;
  bool Highlight(const std::string& id) override;
  bool OpenTreeNode(const std::string& id, const std::string& text) override;

 private:
  // `control` points into the model's controls and `widget` is owned by its toolkit parent; the
  // binder deletes neither.
  struct Bound {
    Control* control = nullptr;
    wxWindow* widget = nullptr;
    bool crlf = false;  // multi-line edits: the model's lines end in CR LF
  };

  void BuildFrameParts(wxFrame* frame);
  void BuildControl(Control& control);
  void Update(Bound& bound);
  void OnCloseBox(wxCloseEvent& event);
  void OnKey(wxKeyEvent& event);

  Dialog& model_;
  wxTopLevelWindow* top_;
  wxWindow* canvas_;
  // Keyed by model id; a second control with the same id takes over the entry.
  std::map<std::string, Bound> widgets_;
  std::map<int, std::string> commands_;  // menu item and tool ids -> model ids
  std::vector<std::unique_ptr<ModelTimer>> timers_;
  // Its only use is the weak pointers handed to queued callbacks: they expire when the binder is
  // destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Set for the length of Update, so change and select events the toolkit raises while controls
  // are being set are not sent back as user input.
  bool updating_ = false;
  bool shown_ = false;
  bool stopped_ = false;
};

void Binder::BuildFrameParts(wxFrame* frame) {
  // Ids start above the toolkit's reserved range, and menu items and tool buttons share one
  // counter, so each gets its own id: two items and one tool get wxID_HIGHEST+1, +2, +3.
  int next_id = wxID_HIGHEST + 1;
  if (!model_.menus().empty()) {
    auto* bar = new wxMenuBar;
    for (const auto& menu : model_.menus()) {
      auto* items = new wxMenu;
      for (const auto& item : menu.items) {
        const int id = next_id++;
        // The prompt goes in as the item's help string, which the frame shows in the message bar
        // when the item is highlighted.
        items->Append(id, FromLatin1(item.text), FromLatin1(item.prompt));
        commands_[id] = item.id;
      }
      bar->Append(items, FromLatin1(menu.title));
    }
    frame->SetMenuBar(bar);
  }
  if (!model_.tool_buttons().empty()) {
    wxToolBar* tools = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    tools->SetToolBitmapSize(wxSize(32, 32));
    for (const auto& button : model_.tool_buttons()) {
      const int id = next_id++;
      // Short help is the tooltip, and long help is the button text, which goes to the message bar
      // when the button is pointed at.
      tools->AddTool(id, FromLatin1(button.text), Picture(button.picture, 32),
                     FromLatin1(button.tooltip), wxITEM_NORMAL);
      tools->SetToolLongHelp(id, FromLatin1(button.text));
      commands_[id] = button.id;
    }
    tools->Realize();
  }
  frame->CreateStatusBar(1);
  // One handler serves every menu item and tool button; ids not in commands_ are skipped on to
  // other handlers.
  frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    auto it = commands_.find(event.GetId());
    if (it == commands_.end()) {
      event.Skip();
      return;
    }
    Fire(Event::Click(it->second));
  });
}

void Binder::BuildControl(Control& c) {
  const wxPoint pos(c.rect.x, c.rect.y);
  const wxSize size(c.rect.width, c.rect.height);
  // The id is copied by value so each event lambda keeps its own copy.
  const std::string id = c.id;
  wxWindow* widget = nullptr;
  switch (c.kind) {
    case ControlKind::kButton: {
      auto* button = new wxButton(canvas_, wxID_ANY, FromLatin1(c.text), pos, size);
      if (c.is_default) button->SetDefault();
      button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Fire(Event::Click(id)); });
      widget = button;
      break;
    }
    case ControlKind::kLabel:
      widget =
          new wxStaticText(canvas_, wxID_ANY, FromLatin1(c.text), pos, size, wxST_NO_AUTORESIZE);
      break;
    case ControlKind::kEdit:
    case ControlKind::kMultiEdit: {
      const bool multi = c.kind == ControlKind::kMultiEdit;
      long style = c.read_only ? wxTE_READONLY : 0;
      if (multi) style |= wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL;
      auto* edit = new wxTextCtrl(canvas_, wxID_ANY, wxString(), pos, size, style);
      if (!multi && c.max_length > 0) edit->SetMaxLength(static_cast<unsigned long>(c.max_length));
      // The model's CR LF state is read from widgets_ when the event comes, because Update can
      // change it after the binding is made.
      edit->Bind(wxEVT_TEXT, [this, id, edit, multi](wxCommandEvent&) {
        if (updating_) return;
        const Bound& bound = widgets_[id];
        Fire(Event::Change(
            id, multi ? FromEditLines(edit->GetValue(), bound.crlf) : ToLatin1(edit->GetValue())));
      });
      widget = edit;
      break;
    }
    case ControlKind::kCheckBox: {
      auto* check = new wxCheckBox(canvas_, wxID_ANY, FromLatin1(c.text), pos, size);
      check->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent& event) {
        if (updating_) return;
        // A check box reports its state as a Change event with value 1 or 0 and no text.
        Fire(Event{EventKind::kChange, id, {}, event.IsChecked() ? 1 : 0});
      });
      widget = check;
      break;
    }
    case ControlKind::kList:
    case ControlKind::kGrid: {
      auto* list = new ListView(canvas_, c);
      // A multiple selection toggles rows: a select event fires for a row
      // the model does not hold yet, a deselect event for one it holds.
      auto held = [this, id](const wxListEvent& event) {
        const Control* control = model_.Find(id);
        const int row = static_cast<int>(event.GetIndex());
        return control != nullptr && control->multi_select &&
               std::find(control->selected.begin(), control->selected.end(), row) !=
                   control->selected.end();
      };
      list->Bind(wxEVT_LIST_ITEM_SELECTED, [this, id, held](wxListEvent& event) {
        if (updating_ || held(event)) return;
        Fire(Event::Select(id, static_cast<int>(event.GetIndex())));
      });
      list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this, id, held](wxListEvent& event) {
        if (updating_ || !held(event)) return;
        Fire(Event::Select(id, static_cast<int>(event.GetIndex())));
      });
      // Activation (double click or Enter) is not gated by updating_.
      list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this, id](wxListEvent& event) {
        Fire(Event::Activate(id, static_cast<int>(event.GetIndex())));
      });
      widget = list;
      break;
    }
    case ControlKind::kDropDown: {
      auto* choice = new wxChoice(canvas_, wxID_ANY, pos, size);
      choice->Bind(wxEVT_CHOICE, [this, id](wxCommandEvent& event) {
        if (updating_) return;
        Fire(Event::Select(id, event.GetSelection()));
      });
      widget = choice;
      break;
    }
    case ControlKind::kTree: {
      // The root is hidden, so the model's top-level nodes show as the tree's first level; one
      // node at a time is selected.
      auto* tree = new wxTreeCtrl(canvas_, wxID_ANY, pos, size,
                                  wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
      // Nodes from a tree source, and any item without node data, give -1.
      auto index_of = [tree](const wxTreeItemId& item) {
        auto* data = item.IsOk() ? dynamic_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
        return data != nullptr ? data->index : -1;
      };
      tree->Bind(wxEVT_TREE_SEL_CHANGED, [this, id, index_of, tree](wxTreeEvent& event) {
        if (updating_) return;
        const wxTreeItemId item = event.GetItem();
        Fire(Event::Select(id, index_of(item),
                           item.IsOk() ? ToLatin1(tree->GetItemText(item)) : std::string()));
      });
      // Trees filled on demand list a node's children when it is opened.
      tree->Bind(wxEVT_TREE_ITEM_EXPANDING, [&c, tree](wxTreeEvent& event) {
        const wxTreeItemId item = event.GetItem();
        auto* data = item.IsOk() ? dynamic_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
        if (data == nullptr || data->loaded || !c.tree_source) return;
        data->loaded = true;
        AddSourceNodes(tree, item, c.tree_source(data->id));
      });
      tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this, id, index_of](wxTreeEvent& event) {
        Fire(Event::Activate(id, index_of(event.GetItem())));
      });
      widget = tree;
      break;
    }
    case ControlKind::kGauge:
      // The range is fixed at 100; Update clamps the model value into it.
      widget = new wxGauge(canvas_, wxID_ANY, 100, pos, size, wxGA_HORIZONTAL | wxGA_SMOOTH);
      break;
    case ControlKind::kPicture:
      widget = new wxStaticBitmap(canvas_, wxID_ANY, wxNullBitmap, pos, size);
      break;
    case ControlKind::kWebView:
#if ARDENTIX_WX_WEBVIEW
      if (WebViewAvailable()) {
        // The page address comes from the control's text, passed as a file name; without web views
        // a label is built and given its text in Update.
        widget = wxWebView::New(canvas_, wxID_ANY, FromPath(c.text), pos, size);
        break;
      }
#endif
      widget = new wxStaticText(canvas_, wxID_ANY, wxString(), pos, size);
      break;
  }
  // Reached only when the kind matched no case.
  if (widget == nullptr) return;
  if (c.kind != ControlKind::kWebView && c.kind != ControlKind::kPicture) {
    widget->SetFont(FontOf(c.font));
  }
  if (!c.tooltip.empty()) widget->SetToolTip(FromLatin1(c.tooltip));
  // Binding first and then calling Update gives the new widget its first state from the model.
  Bound& bound = widgets_[c.id];
  bound.control = &c;
  bound.widget = widget;
  Update(bound);
}

void Binder::Update(Bound& bound) {
  const Control& c = *bound.control;
  wxWindow* w = bound.widget;
  updating_ = true;
  w->Enable(c.enabled);
  w->Show(c.visible);
  switch (c.kind) {
    case ControlKind::kButton:
    case ControlKind::kLabel:
    case ControlKind::kCheckBox:
      // The label is set only when it differs.
      if (w->GetLabel() != FromLatin1(c.text)) w->SetLabel(FromLatin1(c.text));
      // The cast succeeds only for check boxes: a nonzero value is checked.
      if (auto* check = dynamic_cast<wxCheckBox*>(w)) check->SetValue(c.value != 0);
      break;
    case ControlKind::kEdit:
    case ControlKind::kMultiEdit: {
      auto* edit = static_cast<wxTextCtrl*>(w);
      wxString value;
      if (c.kind == ControlKind::kMultiEdit) {
        // Decided from the model text at every update: "a\r\nb" sets crlf, so typed lines go back
        // as CR LF; "a\nb" clears it, so they go back as LF.
        bound.crlf = c.text.find("\r\n") != std::string::npos;
        value = ToEditLines(c.text);
      } else {
        value = FromLatin1(c.text);
      }
      // ChangeValue, unlike SetValue, emits no text event; the value is replaced only when it
      // differs.
      if (edit->GetValue() != value) edit->ChangeValue(value);
      break;
    }
    case ControlKind::kList:
    case ControlKind::kGrid:
      static_cast<ListView*>(w)->Refill();
      break;
    case ControlKind::kDropDown: {
      auto* choice = static_cast<wxChoice*>(w);
      // The entries are rebuilt every time. A selection index inside the entries wins; otherwise
      // the text picks the matching entry, as in index -1 with text "B" selecting "B".
      choice->Clear();
      for (std::size_t i = 0; i < c.RowCount(); ++i) choice->Append(FromLatin1(c.Row(i)));
      if (c.Selection() >= 0 && static_cast<unsigned>(c.Selection()) < choice->GetCount()) {
        choice->SetSelection(c.Selection());
      } else if (!c.text.empty()) {
        choice->SetStringSelection(FromLatin1(c.text));
      }
      break;
    }
    case ControlKind::kTree: {
      auto* tree = static_cast<wxTreeCtrl*>(w);
      // The tree is rebuilt from scratch, so nodes opened by the user close again. A source tree
      // lists the root's children from source(0); a fixed tree is numbered again from 0.
      tree->DeleteAllItems();
      wxTreeItemId root = tree->AddRoot(FromLatin1(c.tree.text));
      if (c.tree_source) {
        AddSourceNodes(tree, root, c.tree_source(0));
        break;
      }
      int counter = 0;
      AddNodes(tree, root, c.tree, counter);
      break;
    }
    case ControlKind::kGauge:
      // 150 shows as 100 and -5 as 0.
      static_cast<wxGauge*>(w)->SetValue(std::clamp(c.value, 0, 100));
      break;
    case ControlKind::kPicture:
      static_cast<wxStaticBitmap*>(w)->SetBitmap(
          Picture(c.text, std::max(8, std::min(c.rect.width, c.rect.height))));
      break;
    case ControlKind::kWebView:
#if ARDENTIX_WX_WEBVIEW
      if (auto* web = dynamic_cast<wxWebView*>(w)) {
        // Loads only when the address differs, so a page is not reloaded on every control update.
        if (web->GetCurrentURL() != FromPath(c.text)) web->LoadURL(FromPath(c.text));
        break;
      }
#endif
      static_cast<wxStaticText*>(w)->SetLabel("Opened in the web browser: " + FromPath(c.text));
      break;
  }
  updating_ = false;
}

void Binder::OnCloseBox(wxCloseEvent& event) {
  // The model hears of the close box first; its handler may close it.
  if (!model_.closed()) Fire(Event::CloseBox());
  // The model decides: a close handler may keep the window open.
  if (!model_.closed() && event.CanVeto()) {
    event.Veto();
    return;
  }
  // A close that cannot be vetoed closes the model with result 0.
  if (!model_.closed()) {
    Guarded([&] { model_.Close(0); });
  }
}

void Binder::OnKey(wxKeyEvent& event) {
  // Only Escape in a model that is not top level is handled here; any other key goes on unhandled.
  if (event.GetKeyCode() != WXK_ESCAPE || model_.top_level()) {
    event.Skip();
    return;
  }
  for (const auto& control : model_.controls()) {
    // The first enabled, visible cancel button in model order is clicked; without one, Escape acts
    // as the close box. The key is consumed either way.
    if (control->kind == ControlKind::kButton && control->is_cancel && control->enabled &&
        control->visible) {
      Fire(Event::Click(control->id));
      return;
    }
  }
  Fire(Event::CloseBox());
}

// Lines come in this order: title, then a frame's menus, tools and message bar, then the shown
// controls in model order. Gauges, pictures and web views add nothing; the web view's fallback
// label shows as "label:".
std::vector<std::string> Binder::Texts() {
  std::vector<std::string> out;
  out.push_back("title: " + ToLatin1(top_->GetTitle()));
  if (auto* frame = dynamic_cast<wxFrame*>(top_)) {
    if (wxMenuBar* bar = frame->GetMenuBar()) {
      for (std::size_t m = 0; m < bar->GetMenuCount(); ++m) {
        out.push_back("menu: " + ToLatin1(bar->GetMenuLabelText(m)));
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
          out.push_back("item: " + ToLatin1(item->GetItemLabelText()) + " | " +
                        ToLatin1(item->GetHelp()));
        }
      }
    }
    if (wxToolBar* tools = frame->GetToolBar()) {
      for (std::size_t i = 0; i < tools->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
        out.push_back("tool: " + ToLatin1(tool->GetShortHelp()) + " | " +
                      ToLatin1(tool->GetLongHelp()));
      }
    }
    if (wxStatusBar* status = frame->GetStatusBar()) {
      out.push_back("status: " + ToLatin1(status->GetStatusText(0)));
    }
  }
  for (const auto& control : model_.controls()) {
    auto it = widgets_.find(control->id);
    if (it == widgets_.end() || !it->second.widget->IsShown()) continue;
    wxWindow* w = it->second.widget;
    if (auto* button = dynamic_cast<wxButton*>(w)) {
      out.push_back("button: " + ToLatin1(button->GetLabelText()));
    } else if (auto* check = dynamic_cast<wxCheckBox*>(w)) {
      out.push_back("check: " + ToLatin1(check->GetLabelText()));
    } else if (auto* label = dynamic_cast<wxStaticText*>(w)) {
      out.push_back("label: " + ToLatin1(label->GetLabelText()));
    } else if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
      out.push_back("edit: " + ToLatin1(edit->GetValue()));
    } else if (auto* list = dynamic_cast<ListView*>(w)) {
      // At most the first 50 rows of each list.
      for (long row = 0; row < list->GetItemCount() && row < 50; ++row) {
        out.push_back("list: " + list->RowText(row));
      }
    } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
      for (unsigned i = 0; i < choice->GetCount(); ++i) {
        out.push_back("choice: " + ToLatin1(choice->GetString(i)));
      }
    } else if (auto* tree = dynamic_cast<wxTreeCtrl*>(w)) {
      // The limit counts from the current size, so each tree adds at most 50 lines.
      OpenTreeLines(tree, tree->GetRootItem(), 0, out.size() + 50, out);
    }
  }
  return out;
}

bool Binder::SavePng(const std::string& path) { return SaveWindowPng(top_, path); }

bool Binder::Press(const std::string& id) {
  // The close box is pressed later on the loop, and not at all once the binder is gone or stopped.
  if (id.empty()) {
    std::weak_ptr<bool> alive = alive_;
    wxTheApp->CallAfter([this, alive] {
      if (!alive.expired() && !stopped_) top_->Close();
    });
    return true;
  }
  // Model controls are searched before commands, so an id naming a control that is not a button
  // gives false.
  auto it = widgets_.find(id);
  if (it != widgets_.end()) {
    auto* button = dynamic_cast<wxButton*>(it->second.widget);
    if (button == nullptr) return false;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // Queued as a pending event: the button's handler fires the Click when the loop next runs.
    button->GetEventHandler()->AddPendingEvent(click);
    return true;
  }
  for (const auto& [wx_id, model_id] : commands_) {
    if (model_id == id) {
      // Sent to the top window, where the menu handler from BuildFrameParts maps the id back to
      // the model id.
      wxCommandEvent click(wxEVT_MENU, wx_id);
      click.SetEventObject(top_);
      top_->GetEventHandler()->AddPendingEvent(click);
      return true;
    }
  }
  return false;
}

// Only frames have menus and tools. A menu item gets a highlight event handled at once, which
// shows its help in the message bar; otherwise a tool bar is told the pointer entered the tool.
bool Binder::Highlight(const std::string& id) {
  auto* frame = dynamic_cast<wxFrame*>(top_);
  if (frame == nullptr) return false;
  for (const auto& [wx_id, model_id] : commands_) {
    if (model_id != id) continue;
    if (frame->GetMenuBar() != nullptr && frame->GetMenuBar()->FindItem(wx_id) != nullptr) {
      wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, wx_id);
      highlight.SetEventObject(frame);
      frame->GetEventHandler()->ProcessEvent(highlight);
      return true;
    }
    if (wxToolBar* tools = frame->GetToolBar()) {
      tools->OnMouseEnter(wx_id);
      return true;
    }
  }
  return false;
}

bool Binder::OpenTreeNode(const std::string& id, const std::string& text) {
  auto it = widgets_.find(id);
  auto* tree = it == widgets_.end() ? nullptr : dynamic_cast<wxTreeCtrl*>(it->second.widget);
  if (tree == nullptr) return false;
  const wxTreeItemId item = FindShownNode(tree, tree->GetRootItem(), FromLatin1(text));
  if (!item.IsOk()) return false;
  // Runs at once, unlike Press: selecting sends the model a Select event, and opening a node of a
  // tree source fetches its children.
  tree->SelectItem(item);
  tree->Expand(item);
  return true;
}

}  // namespace

wxWindow* TopWindow() {
  const auto& open = OpenWindows();
  // The most recently started window that is still open; a modal dialog is built with it as
  // parent.
  return open.empty() ? nullptr : open.back()->top();
}

// Replaces any earlier observer.
void SetWindowObserver(WindowObserver observer) { Observer() = std::move(observer); }

void TellObserver(ShownWindow& window, WindowStage stage) {
  if (Observer()) Observer()(window, stage);
}

bool SaveWindowPng(wxTopLevelWindow* top, const std::string& path) {
  // The toolkit reads the window's own pixels (a picture of the screen can
  // be stale on an X server without a compositor). The reader is looked up
  // at run time, so the backend needs no toolkit headers beyond wx.
  using WindowOf = void* (*)(void*);
  using PixelsOf = GdkPixbuf* (*)(void*, int, int, int, int);
  // Looked up once and kept in statics; when the GTK functions are not in the process, no picture
  // can be saved.
  static auto window_of = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static auto pixels_of =
      reinterpret_cast<PixelsOf>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
  if (window_of == nullptr || pixels_of == nullptr) return false;
  // Raised and repainted first, so the pixels read are the window's current content, from its top
  // left across its full size.
  top->Raise();
  top->Update();
  const wxSize size = top->GetSize();
  void* window = window_of(top->GetHandle());
  GdkPixbuf* pixels = window != nullptr ? pixels_of(window, 0, 0, size.x, size.y) : nullptr;
  if (pixels == nullptr) return false;
  const wxBitmap bitmap(pixels);  // takes the pixels over
  return bitmap.SaveFile(FromPath(path), wxBITMAP_TYPE_PNG);
}

namespace {
// A timer that runs its task once and then deletes itself.
class OneShot : public wxTimer {
 public:
  explicit OneShot(std::function<void()> task) : task_(std::move(task)) {}
  // The task is moved out and the deletion queued before the task runs, so the timer is not
  // deleted while its own Notify is still running.
  void Notify() override {
    std::function<void()> task = std::move(task_);
    wxTheApp->CallAfter([this] { delete this; });
    Guarded([&] { task(); });
  }

 private:
  std::function<void()> task_;
};
}  // namespace

// Periods below 1 ms become 1; the timer owns itself and is deleted after it fires.
void Later(int milliseconds, std::function<void()> task) {
  (new OneShot(std::move(task)))->StartOnce(std::max(1, milliseconds));
}

// In both runners the window goes before its binder, so nothing the
// window sends while it is taken down reaches a binder that is gone.
int RunDialogWindow(Dialog& dialog) {
  dialog.Reopen();
  // A caption with a close box; a maximized model also gets a resize border and a maximize box.
  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
  if (dialog.maximized()) style |= wxRESIZE_BORDER | wxMAXIMIZE_BOX;
  // Declared before the window, so the stack-held wxDialog is destroyed first, in reverse order.
  std::unique_ptr<Binder> binder;
  // Parented to the innermost open window, so nested dialogs stack over one another.
  wxDialog window(TopWindow(), wxID_ANY, FromLatin1(dialog.title()), wxDefaultPosition,
                  wxDefaultSize, style);
  // Escape is handled by OnKey, so the dialog's own Escape handling is turned off.
  window.SetEscapeId(wxID_NONE);
  binder = std::make_unique<Binder>(dialog, &window, &window);
  binder->Build();
  window.SetClientSize(dialog.width(), dialog.height());
  if (dialog.maximized()) {
    window.Maximize();
  } else {
    window.CentreOnParent();
  }
  // Ends the modal loop with the model's result, but only while the dialog is modal.
  binder->on_close = [&window, &dialog] {
    if (window.IsModal()) window.EndModal(dialog.result());
  };
  binder->Start();
  // A model already closed once Start returns is never shown.
  if (!dialog.closed()) window.ShowModal();
  binder->Stop();
  return dialog.result();
}

int RunFrameWindow(Dialog& model) {
  model.Reopen();
  // Heap-owned and deleted explicitly below; the panel carries the controls, and the frame carries
  // menus, tools and message bar.
  auto* frame = new wxFrame(nullptr, wxID_ANY, FromLatin1(model.title()));
  auto* canvas = new wxPanel(frame);
  auto binder = std::make_unique<Binder>(model, frame, canvas);
  binder->Build();
  frame->SetClientSize(model.width(), model.height());
  wxIcon icon;
  icon.CopyFromBitmap(Picture("product", 32));
  frame->SetIcon(icon);
  frame->Centre();
  wxGUIEventLoop loop;
  // Guards ScheduleExit so it is called only while the loop runs; a model closed before that skips
  // the loop entirely.
  bool running = false;
  binder->on_close = [&loop, &running] {
    if (running) loop.ScheduleExit(0);
  };
  frame->Show();
  // Maximized after it is shown.
  if (model.maximized()) frame->Maximize();
  binder->Start();
  if (!model.closed()) {
    running = true;
    loop.Run();
    running = false;
  }
  // Stop (which sends "closed") comes first, then the frame is hidden and deleted while the binder
  // still exists, and only then the binder goes.
  binder->Stop();
  frame->Hide();
  delete frame;
  binder.reset();
  return model.result();
}

}  // namespace ardentix::ui::desktop
