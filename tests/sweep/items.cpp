#include "sweep/items.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "records/Vb_io.h"

namespace sweep {
namespace {

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// "tst_file" -> "file".
std::string CodeOf(const std::string& name) {
    return name.substr(name.find('_') + 1);
}

}  // namespace

std::string FieldText(const std::string& image, Fld::FieldId field) {
    const Vb_io::FieldDescriptor d = Vb_io::DictionaryEntry(field);
    if (static_cast<size_t>(d.Offset) >= image.size()) return {};
    std::string text = image.substr(d.Offset, d.Length);
    std::erase(text, '\0');
    text = Trim(text);
    if (d.Type == Vb_io::FieldType::Numeric) {
        // A number as its digits, whatever the width it is stored in ("000031" and "31" alike).
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        const size_t digit = text.find_first_not_of('0');
        if (!text.empty()) text.erase(0, digit == std::string::npos ? text.size() - 1 : digit);
    }
    return text;
}

void FillField(std::string& image, Fld::FieldId field, char fill) {
    const Vb_io::FieldDescriptor d = Vb_io::DictionaryEntry(field);
    const size_t end =
        std::min(image.size(), static_cast<size_t>(d.Offset + d.Length * std::max<int>(d.Occurs, 1)));
    for (size_t i = d.Offset; i < end; ++i)
        image[i] = fill;
}

namespace {

// An internal number as the codec reads it ("000031" and "   31.0" are 31), for matching the
// records that name it; a text that is no number as it stands.
std::string NumberOf(const std::string& image, Fld::FieldId field) {
    const std::string text = FieldText(image, field);
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return "0";
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + from, &end);
    if (end == text.c_str() + from || std::string_view(end).find_first_not_of(' ') != std::string_view::npos)
        return text;
    return std::to_string(std::llround(value));
}

}  // namespace

Items ByItem(const Tables& tables, const std::string& wholeList, std::optional<Fld::FieldId> hidden,
             const Tables* names) {
    const std::string hiddenIn =
        hidden ? Vb_io::TableCode(Vb_io::DictionaryEntry(*hidden).TableNo) : std::string();
    // Internal numbers name documents, boxes and file parts in the tables that refer to them.
    std::map<std::string, std::string> docOf, boxOf, fileOf;
    for (const auto& [name, images] : names != nullptr ? *names : tables) {
        const std::string code = CodeOf(name);
        for (const std::string& image : images) {
            if (code == "docs")
                docOf[NumberOf(image, Fld::DOCS_InternalNo)] = FieldText(image, Fld::DOCS_RegNo);
            if (code == "box")
                boxOf[NumberOf(image, Fld::BOX_InternalNo)] = FieldText(image, Fld::BOX_BoxNo);
            if (code == "file")
                fileOf[NumberOf(image, Fld::FILE_Field84)] =
                    FieldText(image, Fld::FILE_FileNo) + "/" + FieldText(image, Fld::FILE_PartNo);
        }
    }
    Items out;
    for (const auto& [name, images] : tables) {
        const std::string prefix = name.substr(0, name.find('_'));
        const std::string code = CodeOf(name);
        for (std::string image : images) {
            std::string item = name;
            auto part = [&](Fld::FieldId no, Fld::FieldId partNo) {
                const std::string p = FieldText(image, partNo);
                return FieldText(image, no) + (p.empty() ? "" : "/" + p);
            };
            if (code == "file") item = part(Fld::FILE_FileNo, Fld::FILE_PartNo);
            if (code == "docs") item = FieldText(image, Fld::DOCS_RegNo);
            if (code == "box") item = FieldText(image, Fld::BOX_BoxNo);
            if (code == "bxct")
                item = FieldText(image, Fld::BXCT_RegNo).empty() ? part(Fld::BXCT_FileNo, Fld::BXCT_PartNo)
                                                                 : FieldText(image, Fld::BXCT_RegNo);
            if (code == "move") item = part(Fld::MOVE_FileNo, Fld::MOVE_PartNo);
            if (code == "domv") item = docOf[NumberOf(image, Fld::DOMV_DocInternalNo)];
            if (code == "bxmv") item = FieldText(image, Fld::BXMV_BoxNo);
            if (code == "cont") item = boxOf[NumberOf(image, Fld::CONT_BoxInternalNo)];
            // A box's words in the keyword index are derived from its text, written after it: an
            // item of their own.
            if (code == "matr") item = "index of " + boxOf[NumberOf(image, Fld::MATR_DocumentNo)];
            if (code == "word") item = "word " + FieldText(image, Fld::WORD_Word);
            if (code == "frz") item = fileOf[NumberOf(image, Fld::FRZ_Field2)];
            if (code == "pl") {
                item = part(Fld::PL_Number, Fld::PL_Part);
                // A scan that replaces the user's entries of a kind works on them as one list.
                const std::string type = FieldText(image, Fld::PL_EntryType);
                if (wholeList == type && FieldText(image, Fld::PL_UserId) == kUser)
                    item = "picking list " + type;
            }
            if (code == "spce") {
                // A space's counts follow the boxes moved into it and out: checked against the boxes.
                const std::string space = FieldText(image, Fld::SPCE_SpaceNo);
                item = "space " + space;
                out.spaces[space] = {std::atol(FieldText(image, Fld::SPCE_BoxesPresent).c_str()),
                                     std::atol(FieldText(image, Fld::SPCE_SpaceLeft).c_str())};
                FillField(image, Fld::SPCE_SpaceLeft, ' ');
                FillField(image, Fld::SPCE_BoxesPresent, ' ');
            }
            if (code == "box") ++out.boxesIn[FieldText(image, Fld::BOX_SpaceNo)];
            if (code == "aud") {
                // A document's records are kept under "L.D. Reg# " and its number.
                const std::string record = FieldText(image, Fld::AUD_RecordNo);
                item = record.rfind("L.D. Reg# ", 0) == 0 ? record.substr(10)
                                                          : part(Fld::AUD_RecordNo, Fld::AUD_PartNo);
                FillField(image, Fld::AUD_SeqNo, ' ');
                ++out.audits[prefix];
            }
            if (code == "conf" && FieldText(image, Fld::SystemConfig_RecordId) == "C00") {
                out.counters[prefix] = std::atol(FieldText(image, Fld::SystemConfig_AuditCounter).c_str());
                FillField(image, Fld::SystemConfig_AuditCounter, ' ');
            }
            if (item.empty()) item = name;
            if (hidden) {
                std::string upper = code;
                for (char& c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (upper == hiddenIn) FillField(image, *hidden, '~');
            }
            out.records[item].push_back(name + ": " + Trim(image));
        }
    }
    for (auto& [item, records] : out.records)
        std::sort(records.begin(), records.end());
    return out;
}

std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const std::string& r : a)
        if (std::find(b.begin(), b.end(), r) == b.end()) return "has " + r.substr(0, 160);
    for (const std::string& r : b)
        if (std::find(a.begin(), a.end(), r) == a.end()) return "lacks " + r.substr(0, 160);
    return "the same";
}

std::vector<std::string> SpaceCounts(const Items& before, const Items& after) {
    std::vector<std::string> out;
    for (const auto& [space, counts] : after.spaces) {
        auto was = before.spaces.find(space);
        if (was == before.spaces.end()) continue;
        auto boxes = [&](const Items& s) {
            auto it = s.boxesIn.find(space);
            return it == s.boxesIn.end() ? 0L : it->second;
        };
        const long boxesMoved = boxes(after) - boxes(before);
        const long present = counts.first - was->second.first, left = counts.second - was->second.second;
        if (present != boxesMoved || left != -present)
            out.push_back("space " + space + " counts " + std::to_string(present) + " boxes more and " +
                          std::to_string(left) + " places more, for " + std::to_string(boxesMoved) +
                          " boxes more that name it");
    }
    return out;
}

std::vector<std::string> PickingList(const Tables& tables, const std::string& type) {
    std::vector<std::string> out;
    auto it = tables.find(std::string(kPrefix) + "_pl");
    if (it == tables.end()) return out;
    for (const std::string& image : it->second) {
        if (FieldText(image, Fld::PL_UserId) != kUser || FieldText(image, Fld::PL_EntryType) != type)
            continue;
        const std::string part = FieldText(image, Fld::PL_Part);
        out.push_back(FieldText(image, Fld::PL_Number) + (type == "F" ? "/" + part : ""));
    }
    return out;
}

std::map<std::string, std::string> AttachedDocuments(const Tables& tables) {
    std::map<std::string, std::string> out;
    auto it = tables.find(std::string(kPrefix) + "_docs");
    if (it == tables.end()) return out;
    for (const std::string& image : it->second)
        if (FieldText(image, Fld::DOCS_Attached) == "Y")
            out[FieldText(image, Fld::DOCS_RegNo)] =
                FieldText(image, Fld::DOCS_FileNo) + "/" + FieldText(image, Fld::DOCS_PartNo);
    return out;
}

}  // namespace sweep
