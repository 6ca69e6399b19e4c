// The small records office of the soak, which the parent builds and every workstation works on:
// few enough file parts, boxes, documents and spaces that the workstations meet on the same records
// all the time. Most boxes hold a file part that starts archived, which a box's archive leaves out
// as archived already.
//
// The user's data set (db1/tst, database DB1) holds the file parts, their documents, the loose
// documents, the picking lists and its audit trail; the standard set (data/std) holds the boxes,
// their contents and movements, the spaces and records centres, and its own audit trail.
#pragma once

#include <string>
#include <vector>

namespace soak {

struct FilePart {
    std::string fileNo, partNo;
    int internalNo;
    std::string code;  // the disposition code it starts with
    std::string vital;
    bool permanent;
};

struct Document {
    std::string regNo;
    std::string fileNo, partNo, folio;  // empty for a loose document
    int internalNo;
    bool longerRetention;  // kept longer than its file part: the archive asks first
    std::string vital;
};

struct Box {
    std::string boxNo;
    int internalNo;
    std::string space;                  // the space it starts in, "" for none
    std::vector<std::string> contents;  // "F1/0001", "D1"
    std::string vital;
    std::string otherContent;  // its other content as it starts
};

struct Space {
    std::string spaceNo, centre;
    int capacity;
};

inline const std::vector<FilePart>& FileParts() {
    static const std::vector<FilePart> parts = {
        {"F1", "0001", 1, "002", "V1", false}, {"F1", "0002", 2, "001", "V2", false},
        {"F2", "0001", 3, "003", "V1", false}, {"F2", "0002", 4, "002", "", false},
        {"F3", "0001", 5, "002", "V1", false}, {"F4", "0001", 6, "003", "V1", true},
        {"F5", "0001", 7, "003", "V2", false}, {"F6", "0001", 8, "001", "V2", false},
        {"F7", "0001", 9, "004", "", false},   {"F8", "0001", 10, "003", "V1", false},
    };
    return parts;
}

inline const std::vector<Document>& Documents() {
    static const std::vector<Document> docs = {
        {"A1", "F1", "0001", "0001", 101, true, "V1"},
        {"A2", "F1", "0001", "0002", 102, false, ""},
        {"A3", "F2", "0001", "0001", 103, true, ""},
        {"A4", "F3", "0001", "0001", 104, false, ""},
        {"A5", "F5", "0001", "0001", 105, true, ""},
        {"A6", "F6", "0001", "0001", 106, true, ""},
        {"D1", "", "", "", 111, false, "V1"},
        {"D2", "", "", "", 112, false, ""},
        {"D3", "", "", "", 113, false, ""},
        {"D4", "", "", "", 114, false, ""},
    };
    return docs;
}

inline const std::vector<Box>& Boxes() {
    static const std::vector<Box> boxes = {
        {"B1", 1, "S1", {"F1/0001", "F2/0001"}, "V1", "Minutes of the board"},
        {"B2", 2, "S1", {"F3/0001", "D1"}, "", "Letters"},
        {"B3", 3, "S2", {"F4/0001", "D2"}, "V1", ""},
        {"B4", 4, "S4", {"F5/0001"}, "", "Plans and drawings"},
        {"B5", 5, "", {}, "", ""},
        {"B6", 6, "S3", {"F6/0001", "F8/0001"}, "V1", ""},
    };
    return boxes;
}

inline const std::vector<Space>& Spaces() {
    static const std::vector<Space> spaces = {
        {"S1", "RC1", 2}, {"S2", "RC1", 2}, {"S3", "RC1", 3}, {"S4", "RC2", 1}};
    return spaces;
}

inline const std::vector<std::string>& Centres() {
    static const std::vector<std::string> centres = {"RC1", "RC2"};
    return centres;
}

inline const std::vector<std::string>& Locations() {
    static const std::vector<std::string> locations = {"LOC1", "LOC2"};
    return locations;
}

// The workstations' users, one each: the audit trail tells their records apart by user.
inline const std::vector<std::string>& Users() {
    static const std::vector<std::string> users = {"ALPHA", "BETA", "GAMMA", "DELTA"};
    return users;
}

inline constexpr const char kDatabaseName[] = "DB1";
inline constexpr int kUserAuditCounter = 100;      // "C00" of the user's data set
inline constexpr int kStandardAuditCounter = 500;  // "C00" of the standard set

}  // namespace soak
