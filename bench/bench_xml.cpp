// SPDX-License-Identifier: GPL-3.0-or-later
// GAEB DA XML on the generator's LV of 10 000 and 100 000 items, written as the X83 a tendering
// program would send: its import beside the GAEB DA 2000 reader on the same LV (MB/s of
// input each, from memory and from files), the memory the import holds at its peak against
// the size of the file, and the X84 export of the priced bid beside the D84 export of the
// same tree.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/lv_generator.h"
#include "document/D84Export.h"
#include "document/Pricing.h"
#include "gaebxml/GaebXml.h"
#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Completion.h"
#include "toolbox/catalogue/Members.h"

namespace {

using kalvora::GaebNode;
using kalvora::GaebObject;
using kalvora::GaebTree;
namespace members = kalvora::members;
namespace kinds = kalvora::kinds;

// The tree of a GAEB DA 2000 tender as an X83: sections, items, notes, markup items, long
// texts with their bidder complements, OZ parts cut by the mask.
class X83Writer {
 public:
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
    GaebObject* lv = kalvora::document::FindLV(tree);
    pugi::xml_node boq = award.append_child("BoQ");
    boq.append_attribute("ID").set_value("B");
    pugi::xml_node boqInfo = boq.append_child("BoQInfo");
    Put(boqInfo, "Name", "Bench");
    Put(boqInfo, "LblBoQ", "Generiertes LV");
    Put(boqInfo, "OutlCompl", "AllTxt");
    GaebObject* lvInfo = lv->Slot(kinds::LV::LVInfo);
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
    struct Writer : pugi::xml_writer {
      std::string* out;
      void write(const void* data, std::size_t size) override { out->append(static_cast<const char*>(data), size); }
    } writer;
    writer.out = &out;
    doc.save(writer, " ", pugi::format_indent, pugi::encoding_utf8);
    return out;
  }

 private:
  static void Put(pugi::xml_node parent, const char* name, std::string_view value) {
    parent.append_child(name).text().set(std::string(value).c_str());
  }
  std::string Id() { return "ID" + std::to_string(++ids_); }

  void Body(pugi::xml_node parent, GaebObject& owner, int depth) {
    pugi::xml_node body = parent.append_child("BoQBody");
    pugi::xml_node list;
    const bool sections = owner.Slot(kinds::LVBereich::LVBereich) != nullptr;
    std::size_t at = 0;
    for (int d = 0; d < depth; ++d) at += static_cast<std::size_t>(sections_[static_cast<std::size_t>(d)]);
    for (GaebNode* n = owner.FirstChild(); n; n = n->NextSibling()) {
      if (!n->IsObject()) continue;
      auto& o = static_cast<GaebObject&>(*n);
      const std::string_view oz = o.MemberText(members::Position::OZ);
      if (o.TypeId() == kalvora::kTypeLVBereich) {
        pugi::xml_node c = body.append_child("BoQCtgy");
        c.append_attribute("ID").set_value(Id().c_str());
        c.append_attribute("RNoPart").set_value(std::string(oz.substr(at)).c_str());
        Text(c.append_child("LblTx"), o.MemberText(members::LVBereich::Bez));
        Body(c, o, depth + 1);
        continue;
      }
      if (sections) continue;
      if (!list) list = body.append_child("Itemlist");
      if (o.TypeId() == kalvora::kTypeHinweis) {
        pugi::xml_node r = list.append_child("Remark");
        r.append_attribute("ID").set_value(Id().c_str());
        Description(r, o);
      } else if (o.TypeId() == kalvora::kTypePosition || o.TypeId() == kalvora::kTypeZuschlPosition) {
        const bool markup = o.TypeId() == kalvora::kTypeZuschlPosition;
        pugi::xml_node i = list.append_child(markup ? "MarkupItem" : "Item");
        i.append_attribute("ID").set_value(Id().c_str());
        i.append_attribute("RNoPart").set_value(std::string(oz.substr(at, static_cast<std::size_t>(item_))).c_str());
        if (oz.size() > at + static_cast<std::size_t>(item_))
          i.append_attribute("RNoIndex").set_value(std::string(oz.substr(at + static_cast<std::size_t>(item_))).c_str());
        if (markup) {
          const std::string_view kind = o.MemberText(members::ZuschlPosition::ZuschlArt);
          Put(i, "MarkupType", kind == "Z" ? "IdentAsMark" : kind == "P" ? "ListInSubQty" : "AllInCat");
          Description(i, o);
          continue;
        }
        if (!o.MemberText(members::Position::Menge).empty()) {
          std::string qty(o.MemberText(members::Position::Menge));
          for (char& ch : qty)
            if (ch == ',') ch = '.';
          Put(i, "Qty", qty);
        }
        Put(i, "QU", kalvora::Cp1252ToUtf8(o.MemberText(members::Position::ME)));
        Description(i, o);
        for (GaebNode* u = o.Slot(kinds::Position::UnterBeschr); u; u = u->NextOfKind()) {
          auto& sub = static_cast<GaebObject&>(*u);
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
    GaebObject* text = owner.Slot(kinds::Position::Beschreibung);
    if (!text) return;
    pugi::xml_node complete = parent.append_child("Description").append_child("CompleteText");
    auto* element = text->FindMember(members::Beschreibung::Langtext);
    pugi::xml_node detail = complete.append_child("DetailTxt").append_child("Text");
    if (element && element->Kind() == kalvora::KindLongText) {
      auto& completions = static_cast<kalvora::LongTextElement&>(*element).Completions();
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
          p.append_child("span").text().set(kalvora::Cp1252ToUtf8(completions.SegmentText(i)).c_str());
        }
      }
    }
    pugi::xml_node outline = complete.append_child("OutlineText").append_child("OutlTxt");
    Text(outline.append_child("TextOutlTxt"), text->MemberText(members::Beschreibung::Kurztext));
  }

  // A text of the tree as spans, one paragraph a line.
  static void Text(pugi::xml_node parent, std::string_view cp1252) {
    std::size_t start = 0;
    while (start <= cp1252.size()) {
      std::size_t end = cp1252.find("\r\n", start);
      if (end == std::string::npos) end = cp1252.size();
      parent.append_child("p").append_child("span").text().set(
          kalvora::Cp1252ToUtf8(cp1252.substr(start, end - start)).c_str());
      start = end + 2;
    }
  }

  std::vector<int> sections_;
  int item_ = 0;
  int index_ = 0;
  int ids_ = 0;
};

// Heap bytes in use, the node pool's chunks counted by the nodes in them.
// The tree being imported: its own pages come on top of the heap.
const GaebTree* importing = nullptr;

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + (importing ? importing->MemoryHeld() : 0);
}

// The heap as the import's DOM starts to be freed: the file, its DOM and the new tree, all at
// once, which is the import's peak.
std::size_t peakSample = 0;
void* Allocate(std::size_t size) { return std::malloc(size); }
void Deallocate(void* p) {
  if (peakSample == 0) peakSample = HeapInUse();
  std::free(p);
}

struct Case {
  std::string d83;
  std::string x83;
  std::unique_ptr<GaebTree> priced;  // read from the X83 and priced in full
};

Case& CaseFor(int positions) {
  // Kept to the end of the process: the node pool the trees come from may be gone before
  // static objects are destroyed.
  static auto& cases = *new std::map<int, Case>;
  if (auto it = cases.find(positions); it != cases.end()) return it->second;
  Case& c = cases[positions];
  c.d83 = kalvora::bench::GenerateTender(positions);
  {
    GaebTree tree;
    tree.ReadBuffer(c.d83, "tender.d83");
    c.x83 = X83Writer().Write(tree);
  }
  c.priced = std::make_unique<GaebTree>();
  kalvora::ImportXmlBuffer(*c.priced, c.x83, nullptr);
  // Every item priced, every markup item given a rate.
  struct Pricer : kalvora::TreeVisitor {
    int n = 0;
    unsigned Enter(GaebObject& o) override {
      if (o.TypeId() == kalvora::kTypePosition)
        o.Member(members::Position::EP)->SetText(std::to_string(1 + n++ % 997) + ",25");
      else if (o.TypeId() == kalvora::kTypeZuschlPosition)
        o.Member(members::ZuschlPosition::Zuschlag)->SetText("3,5");
      return 0;
    }
  } pricer;
  c.priced->Accept(pricer);
  kalvora::document::RecalcAllAndTotals(*c.priced);
  return c;
}

// Reads one tree per iteration with read (false: it failed); the tree's destruction is not
// timed. Throughput is in bytes of the input.
template <class Read>
void TimeReads(benchmark::State& state, std::size_t bytes, Read read) {
  for (auto _ : state) {
    auto tree = std::make_unique<GaebTree>();
    if (!read(*tree)) {
      state.SkipWithError("the tender could not be read");
      break;
    }
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_Gaeb2000Read(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  TimeReads(state, c.d83.size(), [&](GaebTree& tree) { return tree.ReadBuffer(c.d83, "tender.d83").IsRead(); });
}

void BM_XmlImport(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  TimeReads(state, c.x83.size(), [&](GaebTree& tree) { return kalvora::ImportXmlBuffer(tree, c.x83, nullptr) == 1; });
  state.counters["file_MB"] = static_cast<double>(c.x83.size()) / 1e6;
}

// The same from files, as the document reads a tender: each reader loads the file itself.
struct Files {
  std::string d83, x83;
};
const Files& FilesFor(int positions) {
  static auto& files = *new std::map<int, Files>;
  Files& f = files[positions];
  if (f.d83.empty()) {
    Case& c = CaseFor(positions);
    const std::string base =
        std::filesystem::temp_directory_path() / ("kalvora-bench-xml-" + std::to_string(positions));
    f.d83 = base + ".d83";
    f.x83 = base + ".x83";
    std::ofstream(f.d83, std::ios::binary) << c.d83;
    std::ofstream(f.x83, std::ios::binary) << c.x83;
  }
  return f;
}

void BM_Gaeb2000ReadFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Files& f = FilesFor(n);
  TimeReads(state, CaseFor(n).d83.size(), [&](GaebTree& tree) { return tree.Read(f.d83.c_str()).IsRead(); });
}

void BM_XmlImportFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Files& f = FilesFor(n);
  TimeReads(state, CaseFor(n).x83.size(),
            [&](GaebTree& tree) { return kalvora::ImportXml(tree, f.x83.c_str(), nullptr) == 1; });
}

// The heap the import holds at its peak, per byte of the file (not timed: the heap is looked
// at while the import runs).
void BM_XmlImportPeakMemory(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    auto tree = std::make_unique<GaebTree>();
    importing = tree.get();
    const std::size_t before = HeapInUse();
    peakSample = 0;
    pugi::set_memory_management_functions(Allocate, Deallocate);
    kalvora::ImportXmlBuffer(*tree, c.x83, nullptr);
    pugi::set_memory_management_functions(std::malloc, std::free);
    importing = nullptr;
    peak = static_cast<double>(peakSample - before) / static_cast<double>(c.x83.size());
  }
  state.counters["peak_per_file_byte"] = peak;
}

void BM_X84Export(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    if (kalvora::ExportX84ToBuffer(*c.priced, out, {}) != 1) {
      state.SkipWithError("the X84 could not be written");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["out_MB"] = static_cast<double>(out.size()) / 1e6;
}

// The GAEB 2000 bid of the same tree: the filtered copy built and written.
void BM_D84Export(benchmark::State& state) {
  Case& c = CaseFor(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    auto copy = std::make_unique<GaebTree>();
    kalvora::document::BuildD84Copy(*c.priced, *copy, false);
    copy->WriteToBuffer(out);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["out_MB"] = static_cast<double>(out.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_Gaeb2000Read)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb2000Read)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImport)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImport)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaeb2000ReadFile)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImportFile)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImportPeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X84Export)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X84Export)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84Export)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D84Export)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
