// The office's holdings: file folders and their parts, attached and loose documents, boxes in the
// spaces of the two records centres, box contents and other content, movements, freeze history.
//
// PlanHoldings decides everything first (a fixed random sequence, so the same options give the same
// records); WriteHoldings then writes the plan. The picking list is chosen from the plan.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RecordWriter.h"
#include "Reference.h"
#include "records/VbDate.h"

namespace demodata {

// Disposition codes of file parts.
inline constexpr char kActive[] = "001";
inline constexpr char kClosed[] = "002";
inline constexpr char kArchived[] = "003";
inline constexpr char kIntermediate[] = "004";
inline constexpr char kDestroyed[] = "005";
inline constexpr char kMissing[] = "006";
inline constexpr char kFrozen[] = "007";

struct FreezeEvent {
    char type;  // 'F' freeze, 'U' unfreeze
    vbdate::Date date;
    std::string reason;
    std::string previous;  // disposition before the event
};

struct Part {
    std::string fileNo;
    std::string partNo;
    int internalNo = 0;
    int folder = 0;  // index of the folder, for picking whole folders
    const Series* series = nullptr;
    const RetentionRule* rule = nullptr;
    std::string activity;
    std::string subject;
    std::string officer;
    std::string location;
    std::string disposition;
    int security = 0;
    vbdate::Date created;
    std::optional<vbdate::Date> closed;
    std::optional<vbdate::Date> activeUntil;
    std::optional<vbdate::Date> disposal;  // FILE.ArchDesDate
    std::optional<vbdate::Date> movedOn;   // when it went to storage, the archives or was destroyed
    std::vector<FreezeEvent> freezes;
    std::string vitalType;
    int box = -1;
    int docCount = 0;
    bool due = false;  // closed or in intermediate storage, past its disposal date
};

struct Box {
    std::string boxNo;
    int internalNo = 0;
    const Series* series = nullptr;
    std::string centre;
    int space = -1;
    std::string status;
    vbdate::Date created;  // transfer to the centre
    std::optional<vbdate::Date> disposedOn;
    std::vector<int> parts;
    std::vector<int> docs;
    std::string otherContent;
    bool due = false;
};

struct Space {
    std::string spaceNo;
    std::string centre;
    std::string room, row, bay, shelf;
    int capacity = 6;
    int boxes = 0;
};

struct Document {
    std::string regNo;
    int internalNo = 0;
    int part = -1;  // attached to this part, or loose
    int seqInFile = 0;
    std::string docType;
    std::string author;
    std::string authorType;
    std::string officer;
    std::string abstract;
    std::string sendersRef;
    std::string status;
    vbdate::Date dated;
    vbdate::Date received;
    std::optional<vbdate::Date> disposedOn;
    int box = -1;
    int security = 0;
    std::string retention;
};

struct Holdings {
    int folders = 0;
    std::vector<Part> parts;
    std::vector<Box> boxes;
    std::vector<Space> spaces;
    std::vector<Document> docs;
};

Holdings PlanHoldings(int folders, bool lean, const vbdate::Date& today);
void WriteHoldings(RecordWriter& w, const Holdings& h, bool lean);

}  // namespace demodata
