// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/x83_writer.h"

#include <cstdlib>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "document/Pricing.h"
#include "toolbox/Charset.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"
#include "toolbox/catalogue/TypeIds.h"

namespace kalvora::bench {

namespace {

// The tree of a GAEB DA 2000 tender as an X83: sections, items, notes, markup items, long
// texts with their bidder complements, OZ parts cut by the mask.
class X83Writer {
 public:
  // Writes the header first, then the OZ mask, then the content. The tree must hold an LV with its
  // LVInfo. The mask loop fills the widths that Body cuts each OZ by, so it has to finish before
  // Body runs.
  std::string Write(GaebTree& tree) {
    pugi::xml_document doc;
    pugi::xml_node gaeb = doc.append_child("GAEB");
    gaeb.append_attribute("xmlns").set_value("http://www.gaeb.de/GAEB_DA_XML/DA83/3.3");
    pugi::xml_node info = gaeb.append_child("GAEBInfo");
    Put(info, "Version", "3.3");
    Put(info, "VersDate", "2021-05");
    Put(info, "Date", "2026-01-15");
    pugi::xml_node award = gaeb.append_child("Award");
    Put(award, "DP", "83");
    Put(award.append_child("AwardInfo"), "Cur", "EUR");
    GaebObject* lv = document::FindLV(tree);
    pugi::xml_node boq = award.append_child("BoQ");
    boq.append_attribute("ID").set_value("B");
    pugi::xml_node boqInfo = boq.append_child("BoQInfo");
    Put(boqInfo, "Name", "Bench");
    Put(boqInfo, "LblBoQ", "Generiertes LV");
    Put(boqInfo, "OutlCompl", "AllTxt");
    GaebObject* lvInfo = lv->Slot(kinds::LV::LVInfo);
    // The chain must list the section levels from the outermost inwards, because Body takes the
    // position in sections_ as the depth. Any type other than "Position" or "Index" counts as a
    // section level.
    for (GaebNode* g = lvInfo->Slot(kinds::LVInfo::LVGlied); g; g = g->NextOfKind()) {
      auto& glied = static_cast<GaebObject&>(*g);
      const std::string_view typ = glied.MemberText(members::LVGlied::Typ);
      const int length = std::atoi(std::string(glied.MemberText(members::LVGlied::Laenge)).c_str());
      (typ == "Position" ? item_ : typ == "Index" ? index_ : sections_.emplace_back()) = length;
      pugi::xml_node b = boqInfo.append_child("BoQBkdn");
      Put(b, "Type", typ == "Position" ? "Item" : typ == "Index" ? "Index" : "BoQLevel");
      Put(b, "Length", std::to_string(length));
      Put(b, "Num", typ == "Index" ? "No" : "Yes");
    }
    Body(boq, *lv, 0);
    std::string out;
    // pugixml hands over the output in pieces, which are appended here. A local struct cannot
    // reach the function's variables, hence the pointer that is set before saving.
    struct Writer : pugi::xml_writer {
      std::string* out;
      void write(const void* data, std::size_t size) override { out->append(static_cast<const char*>(data), size); }
    } writer;
    writer.out = &out;
    doc.save(writer, " ", pugi::format_indent, pugi::encoding_utf8);
    return out;
  }

 private:
  // The copy into a std::string supplies the terminating null that pugixml's set needs and a
  // string_view does not promise.
  static void Put(pugi::xml_node parent, const char* name, std::string_view value) {
    parent.append_child(name).text().set(std::string(value).c_str());
  }
  std::string Id() { return "ID" + std::to_string(++ids_); }

  // Writes one level and calls itself for each subsection. The LV is depth 0, and sections_ needs
  // at least depth entries.
  void Body(pugi::xml_node parent, GaebObject& owner, int depth) {
    pugi::xml_node body = parent.append_child("BoQBody");
    pugi::xml_node list;
    const bool sections = owner.Slot(kinds::LVBereich::LVBereich) != nullptr;
    std::size_t at = 0;
    // The offset of this level's own part within the full OZ. With section widths 2 and 2 and an
    // item width of 4, items at depth 2 start at 4, so "01020010A" yields RNoPart "0010" and
    // RNoIndex "A".
    for (int d = 0; d < depth; ++d) at += static_cast<std::size_t>(sections_[static_cast<std::size_t>(d)]);
    for (GaebNode* n = owner.FirstChild(); n; n = n->NextSibling()) {
      if (!n->IsObject()) continue;
      auto& o = static_cast<GaebObject&>(*n);
      // Read through the Position member for sections and surcharge items as well. The OZ of
      // either must be at least as long as the offset, since substr throws beyond the end.
      const std::string_view oz = o.MemberText(members::Position::OZ);
      if (o.TypeId() == kTypeLVBereich) {
        pugi::xml_node c = body.append_child("BoQCtgy");
        c.append_attribute("ID").set_value(Id().c_str());
        c.append_attribute("RNoPart").set_value(std::string(oz.substr(at)).c_str());
        Text(c.append_child("LblTx"), o.MemberText(members::LVBereich::Bez));
        Body(c, o, depth + 1);
        continue;
      }
      // Where a level has subsections, only those are written; items and notes standing beside
      // them are left out.
      if (sections) continue;
      // Created on demand, so a body holding nothing but sections gets no empty Itemlist.
      if (!list) list = body.append_child("Itemlist");
      if (o.TypeId() == kTypeHinweis) {
        pugi::xml_node r = list.append_child("Remark");
        r.append_attribute("ID").set_value(Id().c_str());
        Description(r, o);
      } else if (o.TypeId() == kTypePosition || o.TypeId() == kTypeZuschlPosition) {
        const bool markup = o.TypeId() == kTypeZuschlPosition;
        pugi::xml_node i = list.append_child(markup ? "MarkupItem" : "Item");
        i.append_attribute("ID").set_value(Id().c_str());
        i.append_attribute("RNoPart").set_value(std::string(oz.substr(at, static_cast<std::size_t>(item_))).c_str());
        if (oz.size() > at + static_cast<std::size_t>(item_))
          i.append_attribute("RNoIndex")
              .set_value(std::string(oz.substr(at + static_cast<std::size_t>(item_))).c_str());
        if (markup) {
          const std::string_view kind = o.MemberText(members::ZuschlPosition::ZuschlArt);
          // "A" and any unknown kind both end up as AllInCat.
          Put(i, "MarkupType", kind == "Z" ? "IdentAsMark" : kind == "P" ? "ListInSubQty" : "AllInCat");
          Description(i, o);
          continue;
        }
        // An empty quantity leaves Qty out altogether. Otherwise the decimal comma becomes the
        // point that XML numbers use: "12,500" turns into "12.500".
        if (!o.MemberText(members::Position::Menge).empty()) {
          std::string qty(o.MemberText(members::Position::Menge));
          for (char& ch : qty)
            if (ch == ',') ch = '.';
          Put(i, "Qty", qty);
        }
        Put(i, "QU", Cp1252ToUtf8(o.MemberText(members::Position::ME)));
        Description(i, o);
        for (GaebNode* u = o.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind()) {
          auto& sub = static_cast<GaebObject&>(*u);
          // The child test lets this through for the first sub-description only, so SumDescr
          // appears once and ahead of every SubDescr.
          if (!i.child("SumDescr")) Put(i, "SumDescr", "Yes");
          pugi::xml_node s = i.append_child("SubDescr");
          Put(s, "SubDNo", sub.MemberText(members::UnterBeschr::UbNr));
          Description(s, sub);
        }
      }
    }
  }

  // The long text as one paragraph (the completion list sees it as one line), its completions
  // as text complements.
  void Description(pugi::xml_node parent, GaebObject& owner) {
    // The Position kind serves notes, surcharge items and sub-descriptions too. An owner without a
    // description gets no Description element.
    GaebObject* text = owner.Slot(kinds::Position::Beschreibung);
    if (!text) return;
    pugi::xml_node complete = parent.append_child("Description").append_child("CompleteText");
    auto* element = text->FindMember(members::Beschreibung::Langtext);
    pugi::xml_node detail = complete.append_child("DetailTxt").append_child("Text");
    // The kind check is what permits the cast below. Without a long text the empty detail element
    // remains and the outline text still follows.
    if (element && element->Kind() == KindLongText) {
      auto& completions = static_cast<LongTextElement&>(*element).Completions();
      pugi::xml_node p = detail.append_child("p");
      for (int i = 0; i < completions.SegmentCount(); ++i) {
        if (completions.IsCompletion(i)) {
          pugi::xml_node c = p.append_child("TextComplement");
          c.append_attribute("Kind").set_value(completions.IsBidderCompletion(i) ? "Bidder" : "Owner");
          c.append_attribute("MarkLbl").set_value(completions.CompletionNumber(i).c_str());
          Text(c.append_child("ComplCaption"), completions.CompletionLabel(i));
          Text(c.append_child("ComplBody"), completions.SegmentText(i));
          Text(c.append_child("ComplTail"), completions.CompletionTail(i));
        } else {
          // Unlike Text, this does not split at line breaks: the whole segment becomes one span in
          // the shared paragraph.
          p.append_child("span").text().set(Cp1252ToUtf8(completions.SegmentText(i)).c_str());
        }
      }
    }
    pugi::xml_node outline = complete.append_child("OutlineText").append_child("OutlTxt");
    Text(outline.append_child("TextOutlTxt"), text->MemberText(members::Beschreibung::Kurztext));
  }

  // A text of the tree as spans, one paragraph a line.
  static void Text(pugi::xml_node parent, std::string_view cp1252) {
    std::size_t start = 0;
    // The comparison includes the end, so an empty text still gives one empty paragraph, and so
    // does a trailing CR LF. For "a\r\nb", start goes 0, 3, 6 and the loop ends after two
    // paragraphs.
    while (start <= cp1252.size()) {
      std::size_t end = cp1252.find("\r\n", start);
      if (end == std::string::npos) end = cp1252.size();
      parent.append_child("p").append_child("span").text().set(Cp1252ToUtf8(cp1252.substr(start, end - start)).c_str());
      start = end + 2;
    }
  }

  // Widths of the section levels, outermost first. Entries are only appended, so one writer serves
  // one tree.
  std::vector<int> sections_;
  int item_ = 0;
  int index_ = 0;
  // The last number handed out by Id, shared by sections, notes and items so that no two get the
  // same ID.
  int ids_ = 0;
};

}  // namespace

// A new writer for each call, so that widths and ID numbers start afresh.
std::string WriteX83(GaebTree& tree) { return X83Writer().Write(tree); }

}  // namespace kalvora::bench
