// Reads files of the 1999 edition of the format into today's tree: their catalogue
// assignments carry the catalogue name in another place, and the texts before and after
// the LV stand as bare descriptions directly in the LV.
#include "toolbox/GaebTree.h"
#include "toolbox/Text.h"
#include "toolbox/catalogue/Catalogue.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora {

namespace {

class Version1999Hook : public ReaderHook {
 public:
  GaebNode* OnElement(GaebNode& object, Arguments args) override {
    if (object.TypeId() == kTypeGAEBInfo && args.size() >= 2 && EqualsNoCase(args[0], "VersJahr") &&
        EqualsNoCase(args[1], "1999")) {
      version1999_ = true;
      return nullptr;
    }
    if (version1999_ && object.TypeId() == kTypeKatZuord && (args.size() == 3 || args.size() == 4)) {
      auto& katZuord = static_cast<GaebObject&>(object);
      katZuord.Member("KatName")->SetText(args[1]);
      katZuord.Member("KatSchl")->SetText(args.size() == 3 ? args[2] : args[3]);
      return &object;
    }
    return nullptr;
  }

  bool OnObject(GaebNode& parent, std::string_view, GaebNode& child) override {
    if (!version1999_) return false;
    if (parent.TypeId() == kTypeLV && child.TypeId() == kTypeBeschreibung) {
      auto& lv = static_cast<GaebObject&>(parent);
      const char* holder = lv.FindPrivateObject("_XQT_Vorspann") ? "_XQT_Nachspann" : "_XQT_Vorspann";
      auto* text = new GaebObject(catalogue::UnknownObjectClass());
      text->SetParent(&lv);
      text->SetName(holder);
      if (!AddChild(lv, holder, *text, -1, -1)) {
        delete text;
        return false;
      }
      text->AppendChild(&child);
      return true;
    }
    if (child.TypeId() == kTypeAdresse) {
      auto& address = static_cast<GaebObject&>(child);
      if (!address.MemberHasValue("Name1")) address.Member("Name1")->SetText("Unbekannt");
      if (!address.MemberHasValue("PLZ")) address.Member("PLZ")->SetText("00000");
      return false;
    }
    if (child.TypeId() == kTypeAN) {
      auto& bidder = static_cast<GaebObject&>(child);
      if (!bidder.Slot("Adresse")) bidder.CreateAdresse();
    }
    return false;
  }

 private:
  bool version1999_ = false;
};

}  // namespace

std::unique_ptr<ReaderHook> CreateVersion1999Hook() { return std::make_unique<Version1999Hook>(); }

}  // namespace kalvora
