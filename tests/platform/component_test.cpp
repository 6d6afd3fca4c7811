// Issue 5: components with owners and names, removal notices, the registry, form resources, UI services.
#include <gtest/gtest.h>

#include "platform/component.h"
#include "platform/errors.h"
#include "platform/form_resource.h"
#include "platform/registry.h"
#include "platform/ui_services.h"

namespace bevaro {
namespace {

// A component that keeps a pointer to another one and drops it on its removal notice.
class Watcher : public Component {
 public:
  // The component this watcher listens for; Notification sets it back to null when that component
  // announces it is being removed.
  Component* Watched = nullptr;
  // Counts removal notices that matched Watched, so a test can tell that the notice came exactly
  // once.
  int Notices = 0;
  std::string ClassName() const override { return "TWatcher"; }
  // Stores the pointer first and then registers with FreeNotification, so that c calls
  // Notification with Removing before it is destroyed.
  void Watch(Component* c) {
    Watched = c;
    FreeNotification(c);
  }
  // Handles three property names, each only with its own value kind; any other name, or a known
  // name with the wrong kind, falls through to Component::SetProperty.
  bool SetProperty(const std::string& name, const PropertyValue& v) override {
    if (name == "Target" && v.Type == PropertyValue::Kind::Identifier) {
      // The target is looked up by name among the owner's components. The form-resource test
      // expects this to work even when the target is listed after this component.
      Watch(Owner()->FindComponent(v.Text));
      return true;
    }
    if (name == "Bytes" && v.Type == PropertyValue::Kind::Binary) {
      Bytes = v.Text;
      return true;
    }
    if (name == "Caption" && v.Type == PropertyValue::Kind::String) {
      Caption = v.Text;
      return true;
    }
    return Component::SetProperty(name, v);
  }
  // Writes only values that are set, in the order Caption, Bytes, Target. The save/load round trip
  // in the form-resource test depends on this output reading back to the same text.
  void GetProperties(PropertyList& out) const override {
    if (!Caption.empty()) out.emplace_back("Caption", PropertyValue::string(Caption));
    if (!Bytes.empty()) out.emplace_back("Bytes", PropertyValue::binary(Bytes));
    if (Watched) out.emplace_back("Target", PropertyValue::identifier(Watched->Name()));
  }
  std::string Bytes, Caption;

 protected:
  // Only a Removing notice about the watched component has any effect; notices about any other
  // component, or of any other operation, are ignored.
  void Notification(Component* c, Operation op) override {
    if (op == Operation::Removing && c == Watched) {
      Watched = nullptr;
      ++Notices;
    }
  }
};

// Registers the class at static initialisation so loadFormResource can create "TWatcher" objects
// from their class name; the bool only gives the lambda somewhere to run.
const bool registered = [] {
  registerComponentClass("TWatcher", [] { return std::make_unique<Watcher>(); });
  return true;
}();

// Name lookup is case-insensitive ("TABELLA" finds "Tabella"), and qualifiedName joins the owner's
// name and the component's name with a dot.
TEST(Component, OwnerFreesItsComponentsAndFindsThemByName) {
  auto form = std::make_unique<Container>();
  form->SetName("Form1");
  auto& a = form->InsertComponent(std::make_unique<Watcher>());
  a.SetName("Tabella");
  EXPECT_EQ(form->FindComponent("TABELLA"), &a);
  EXPECT_EQ(qualifiedName(a), "Form1.Tabella");
  auto& b = form->InsertComponent(std::make_unique<Watcher>());
  // Uniqueness among siblings is checked case-insensitively as well, so "tabella" clashes with
  // "Tabella".
  EXPECT_THROW(b.SetName("tabella"), Error);  // a sibling has it
  try {
    // A name that begins with a digit is refused, and the message quotes the rejected name.
    b.SetName("2x");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "\"2x\" non è un nome di componente valido");
  }
  EXPECT_EQ(form->ComponentCount(), 2);
  // RemoveComponent hands ownership back as a unique_ptr and clears the owner, so the component is
  // destroyed when taken goes out of scope.
  auto taken = form->RemoveComponent(&a);
  EXPECT_EQ(taken->Owner(), nullptr);
  EXPECT_EQ(form->ComponentCount(), 1);
}

// The notice is sent while target is being destroyed, so resetting it is enough to clear the
// watcher's pointer.
TEST(Component, RemovalNoticeDropsTheReferenceBeforeTheComponentGoes) {
  Watcher watcher;
  auto target = std::make_unique<Watcher>();
  watcher.Watch(target.get());
  target.reset();
  EXPECT_EQ(watcher.Watched, nullptr);
  EXPECT_EQ(watcher.Notices, 1);

  // The other way round: a watcher that goes first is not told about anything later.
  auto early = std::make_unique<Watcher>();
  auto late = std::make_unique<Watcher>();
  early->Watch(late.get());
  // Destroying early must also withdraw its registration from late; otherwise late's destructor
  // would call Notification on freed memory.
  early.reset();
  late.reset();  // must not touch the freed watcher
}

// The module is added before the form, yet the form wins the lookup. This shows that forms are
// searched first regardless of the order they were added, and that the name match ignores case.
TEST(Registry, FindsFormsBeforeDataModulesAndForgetsDestroyedOnes) {
  auto module = std::make_unique<Container>("TDataModule");
  module->SetName("Dati");
  auto form = std::make_unique<Container>();
  form->SetName("Dati");
  registry().AddDataModule(*module);
  registry().AddForm(*form);
  EXPECT_EQ(FindGlobalComponent("dati"), form.get());
  // No explicit unregister call is made; destroying the form is what removes it from the registry,
  // so the lookup falls through to the module.
  form.reset();
  EXPECT_EQ(FindGlobalComponent("Dati"), module.get());
  EXPECT_TRUE(registry().IsDataModule(module.get()));
  module.reset();
  EXPECT_EQ(FindGlobalComponent("Dati"), nullptr);
}

// A doubled apostrophe inside quotes becomes a single one. Hex digits may continue onto the next
// line: "00FF" and "7F" join into three bytes.
TEST(FormResource, CreatesComponentsAndSetsTheirProperties) {
  const std::string text =
      "object Form2: TForm\n"
      "  object Primo: TWatcher\n"
      "    Caption = 'l''è qui'\n"  // UTF-8 in the file
      "    Target = Secondo\n"             // named before it exists
      "    Bytes = {00FF\n"
      "      7F}\n"
      "  end\n"
      "  object Secondo: TWatcher\n"
      "  end\n"
      "end\n";
  auto root = loadFormResource(text);
  auto& first = dynamic_cast<Watcher&>(*root->FindComponent("Primo"));
  EXPECT_EQ(first.Caption, "l'è qui");
  EXPECT_EQ(first.Watched, root->FindComponent("Secondo"));
  // The explicit length is needed because the data begins with a zero byte.
  EXPECT_EQ(first.Bytes, std::string("\x00\xFF\x7F", 3));
  EXPECT_EQ(FindGlobalComponent("Form2"), root.get());
  // Written back, it reads the same.
  std::string saved = saveFormResource(*root);
  // The first root is destroyed before reloading, so only one "Form2" exists at a time.
  root.reset();
  auto again = loadFormResource(saved);
  EXPECT_EQ(saveFormResource(*again), saved);
}

// Each message carries the 1-based line number where reading stopped; for a missing "end" that is
// the last line read.
TEST(FormResource, RefusesWhatItCannotRead) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"object F: TForm\n  object X: TSconosciuto\n  end\nend\n",
       "Risorsa del modulo non valida, riga 2: classe sconosciuta TSconosciuto"},
      {"object F: TForm\n  Colore = 3\nend\n", "Risorsa del modulo non valida, riga 2: proprietà sconosciuta Colore"},
      {"object F: TForm\n  object X: TWatcher\n    Caption = 'aperto\n  end\nend\n",
       "Risorsa del modulo non valida, riga 3: testo senza apice di chiusura"},
      {"object F: TForm\n", "Risorsa del modulo non valida, riga 1: manca \"end\""},
      {"object F: TForm\n  object X: TWatcher\n    Bytes = {0G}\n  end\nend\n",
       "Risorsa del modulo non valida, riga 3: cifra esadecimale non valida"},
  };
  // ADD_FAILURE is used instead of FAIL, so a case that loads without error does not stop the
  // remaining cases from running.
  for (const auto& c : cases) {
    try {
      loadFormResource(c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

// Headless services record boxes instead of showing them. ClearShown runs first because the record
// persists across tests.
TEST(UiServices, HeadlessServicesRecordBoxesAndRunProgressSteps) {
  headlessUi().ClearShown();
  uiServices().MessageBox("Qualcosa", "Attenzione", MessageIcon::Warning);
  ASSERT_EQ(headlessUi().Shown().size(), 1u);
  EXPECT_EQ(headlessUi().Shown()[0], (ShownMessage{"Qualcosa", "Attenzione", MessageIcon::Warning}));
  headlessUi().ClearShown();

  auto dialog = uiServices().CreateProgressDialog();
  bool wasVisible = false;
  // The step runs while the dialog is visible. Calling Close(false) inside it makes Execute return
  // false and leaves the dialog hidden.
  bool ok = dialog->Execute(
      [&] {
        wasVisible = dialog->Visible();
        dialog->Close(false);
      },
      {});
  EXPECT_TRUE(wasVisible);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(dialog->Visible());
}

}  // namespace
}  // namespace bevaro
