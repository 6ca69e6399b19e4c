#include "Reference.h"

#include <string>
#include <vector>

#include "Calendar.h"
#include "DemoSite.h"
#include "session/conffld.h"

namespace demodata {

namespace {

using Texts = std::vector<std::string>;

// ---- Retention ---------------------------------------------------------------------------------

constexpr RetentionRule kRules[] = {
    {"ADM-GEN", "General administration - destroy 7 years after last action", 2, 5, 'Y', true, 12, false,
     nullptr, false, false,
     "Routine administrative files: office services, supplies, fleet, insurance, complaints handled."},
    {"ADM-MIN", "Council and committee minutes - retain as archives", 5, 0, 'Y', true, 12, false,
     "ARCHIVES S.24", true, true,
     "Signed minutes, agendas and business papers of council and its committees. Permanent value."},
    {"FIN-ACC", "Financial transactions - destroy 7 years after financial year end", 2, 5, 'Y', false, 6,
     true, "TAX ADMIN S.262", false, false,
     "Accounts payable and receivable, budgets, bank reconciliations, grant acquittals."},
    {"HRM-PER", "Personnel files - destroy 7 years after separation", 2, 5, 'Y', true, 12, false, nullptr,
     false, true, "Staff personnel files, recruitment, training and workplace health and safety records."},
    {"LEG-CON", "Contracts and legal matters - destroy 7 years after completion", 1, 5, 'Y', true, 12, false,
     "LIMITATION S.14", false, true, "Contracts, agreements, legal advice and litigation files."},
    {"PRO-LEA", "Property leases and works - destroy 12 years after expiry", 2, 10, 'Y', true, 12, false,
     nullptr, false, true, "Leases, licences, building maintenance and land acquisition files."},
    {"ICT-SYS", "System documentation - destroy 3 years after decommissioning", 12, 24, 'M', false, 12, false,
     nullptr, false, false, "Network, software licensing and system documentation files."},
    {"PLN-DEV", "Development approvals - retain as archives", 3, 0, 'Y', true, 12, false, "ARCHIVES S.24",
     true, true, "Development applications, subdivisions and heritage listings. Permanent value."},
    {"TMP-90D", "Transitory records - destroy 90 days after action completed", 90, 0, 'D', false, 12, false,
     nullptr, false, false, "Drafts, copies and routine notices of short-term value only."},
};

struct CitationRow {
    const char* number;
    const char* description;
    const char* text;
    char kind;  // 'A' periods as below, 'I' kept for ever
    int period1, period2;
    char unit;
};

constexpr CitationRow kCitations[] = {
    {"LIMITATION S.14", "Limitation of Actions Act s.14 - actions on contracts",
     "An action founded on a simple contract may not be brought after six years from the date on "
     "which the cause of action accrued.",
     'A', 1, 6, 'Y'},
    {"TAX ADMIN S.262", "Tax Administration Act s.262 - records of transactions",
     "Records that explain all transactions must be kept for five years after they were prepared "
     "or the transactions completed, whichever is later.",
     'A', 2, 5, 'Y'},
    {"ARCHIVES S.24", "Public Records Act s.24 - records of permanent value",
     "Records appraised as of permanent value are retained as State archives and are not destroyed.", 'I', 0,
     0, ' '},
};

// ---- Organisation ------------------------------------------------------------------------------

constexpr Series kSeries[] = {
    {"ADM", "Corporate administration", "ADMN", "ADM-GEN", "SUB", "CORPORATE MANAGEMENT", "L2EW", "AD01",
     kOpen},
    {"COM", "Council and committee meetings", "ADMN", "ADM-MIN", "SUB", "GOVERNANCE", "L2EW", "AD01", kOpen},
    {"FIN", "Financial management", "FINC", "FIN-ACC", "GEN", "FINANCIAL MANAGEMENT", "L3FN", "FO01", kOpen},
    {"HRM", "Staff and personnel", "HRES", "HRM-PER", "PER", "PERSONNEL", "HRSU", "HR01", kStaffInConfidence},
    {"LEG", "Legal services and contracts", "LEGL", "LEG-CON", "CON", "LEGAL SERVICES", "LGLB", "LG01",
     kOpen},
    {"PRO", "Property and facilities", "ESTS", "PRO-LEA", "PRJ", "PROPERTY MANAGEMENT", "DEPO", "PR01",
     kOpen},
    {"ICT", "Information technology", "ICTS", "ICT-SYS", "PRJ", "INFORMATION TECHNOLOGY", "L2EW", "IT01",
     kOpen},
    {"PLN", "Planning and development", "PLAN", "PLN-DEV", "CAS", "PLANNING", "L1PL", "PL01", kOpen},
};

constexpr Officer kOfficers[] = {
    {"RM01", "Demo user (Records Manager)", "RECS", false},
    {"RC01", "Garner, Paul", "RECS", false},
    {"AD01", "Baxter, Tom", "ADMN", false},
    {"AD02", "Calder, Lisa", "ADMN", true},
    {"FO01", "Prescott, Anne", "FINC", false},
    {"FO02", "Lowry, Ian", "FINC", false},
    {"HR01", "Sinclair, Mary", "HRES", false},
    {"LG01", "Thorne, David", "LEGL", false},
    {"PR01", "Kendall, Joan", "ESTS", false},
    {"PR02", "Yates, Colin", "ESTS", false},
    {"IT01", "Oakley, Sam", "ICTS", false},
    {"PL01", "Norwood, Kate", "PLAN", false},
    {"PL02", "Fenwick, Alan", "PLAN", false},
};

// Security groups held by each officer; every officer is in the general group.
struct Membership {
    const char* officer;
    int group;
};
constexpr Membership kMemberships[] = {
    {"RM01", kRecordsManagement},
    {"RC01", kRecordsManagement},
    {"HR01", kStaffInConfidence},
    {"LG01", kLegalPrivilege},
};

constexpr const char* kGroupNames[] = {"GENERAL STAFF", "RECORDS MANAGEMENT", "STAFF IN CONFIDENCE",
                                       "LEGAL - PRIVILEGED"};

struct Department {
    const char* code;
    const char* name;
    const char* location;
    const char* phone;
};
constexpr Department kDepartments[] = {
    {"ADMN", "Corporate Administration", "L2EW", "(03) 5550 0110"},
    {"FINC", "Finance", "L3FN", "(03) 5550 0120"},
    {"HRES", "Human Resources", "HRSU", "(03) 5550 0130"},
    {"LEGL", "Legal Services", "LGLB", "(03) 5550 0140"},
    {"ESTS", "Property and Facilities", "DEPO", "(03) 5550 0150"},
    {"ICTS", "Information Technology", "L2EW", "(03) 5550 0160"},
    {"PLAN", "Planning and Development", "L1PL", "(03) 5550 0170"},
    {"RECS", "Records Management", "REG1", "(03) 5550 0100"},
};

struct Location {
    const char* code;
    const char* description;
};
constexpr Location kLocations[] = {
    {"REG1", "Central Registry - Ground Floor"},
    {"L1PL", "Level 1 - Planning"},
    {"L2EW", "Level 2 - East Wing"},
    {"L3FN", "Level 3 - Finance"},
    {"HRSU", "Human Resources Suite"},
    {"LGLB", "Legal Services Library"},
    {"DEPO", "Works Depot, Mill Lane"},
    {"INTS", "Riverside Intermediate Store"},
    {"NGRC", "Northgate Records Centre"},
};

constexpr Author kAuthors[] = {
    {"Northgate Timber Supplies Pty Ltd", "EXT"},
    {"Harbour Legal Partners", "EXT"},
    {"State Planning Authority", "GOV"},
    {"Office of the Auditor-General", "GOV"},
    {"Riverside Water Corporation", "EXT"},
    {"Department of Local Government", "GOV"},
    {"Whitlock Engineering Consultants", "EXT"},
    {"Elm Grove Residents Association", "EXT"},
    {"Mr R. Abbott", "PUB"},
    {"Mrs J. Vickers", "PUB"},
    {"Ms K. Doyle", "PUB"},
};

// ---- Code tables -------------------------------------------------------------------------------

struct Code {
    const char* type;
    const char* code;
    const char* description;
};

constexpr Code kCodes[] = {
    {"A", "INT", "Internal - officer of council"},
    {"A", "EXT", "External organisation"},
    {"A", "GOV", "Government agency"},
    {"A", "PUB", "Member of the public"},
    {"D", "001", "Active"},
    {"D", "002", "Closed"},
    {"D", "003", "Archived"},
    {"D", "004", "Intermediate storage"},
    {"D", "005", "Destroyed"},
    {"D", "006", "Missing"},
    {"D", "007", "Frozen"},
    {"E", "A4", "A4 paper"},
    {"E", "A3", "A3 paper"},
    {"E", "PDF", "Portable document (PDF)"},
    {"E", "EMAIL", "Email message"},
    {"E", "TIFF", "Scanned image (TIFF)"},
    {"F", "GEN", "General file"},
    {"F", "SUB", "Subject file"},
    {"F", "CAS", "Case file"},
    {"F", "PER", "Personnel file"},
    {"F", "PRJ", "Project file"},
    {"F", "CON", "Contract file"},
    {"G", "LETTER", "Letter"},
    {"G", "MEMO", "Internal memorandum"},
    {"G", "REPORT", "Report"},
    {"G", "MINUTES", "Minutes of meeting"},
    {"G", "INVOICE", "Invoice or statement"},
    {"G", "EMAIL", "Email"},
    {"G", "FORM", "Application form"},
    {"G", "CONTRACT", "Contract or agreement"},
    {"G", "PLAN", "Plan or drawing"},
    {"M", "PAPER", "Paper"},
    {"M", "ELECTRONIC", "Electronic record"},
    {"M", "MICROFILM", "Microfilm"},
    {"M", "PHOTO", "Photograph"},
    {"M", "DRAWING", "Plan or drawing"},
    {"O", "COUNCIL", "This council"},
    {"O", "STATE", "State government"},
    {"O", "FEDERAL", "Federal government"},
    {"O", "PRIVATE", "Private sector"},
    {"O", "COMMUNITY", "Community organisation"},
    {"1", "CC100", "Corporate services"},
    {"1", "CC200", "Finance"},
    {"1", "CC300", "Infrastructure"},
    {"1", "CC400", "Community services"},
    {"2", "PRJ-HARB", "Harbour foreshore renewal"},
    {"2", "PRJ-LIB", "Library extension"},
    {"2", "PRJ-ERP", "Finance system replacement"},
    {"3", "NORTH", "Northern ward"},
    {"3", "SOUTH", "Southern ward"},
    {"3", "CENTRAL", "Central ward"},
    {"4", "HIGH", "High priority"},
    {"4", "NORMAL", "Normal priority"},
    {"4", "LOW", "Low priority"},
    {"5", "POST", "Received by post"},
    {"5", "EMAIL", "Received by email"},
    {"5", "COUNTER", "Lodged at the counter"},
    {"5", "PORTAL", "Lodged online"},
    {"6", "REPLY", "Reply required"},
    {"6", "INFO", "For information"},
    {"6", "FILE", "File only"},
    {"8", "CONFID", "Confidential"},
    {"8", "LEGALPRIV", "Legal professional privilege"},
    {"8", "COMMCONF", "Commercial in confidence"},
    {"8", "PERSONAL", "Contains personal information"},
};

struct VitalType {
    const char* code;
    const char* description;
    int cycleDays;
};
constexpr VitalType kVitalTypes[] = {
    {"ESSENTIAL", "Essential operating records - annual review", 365},
    {"LEGAL", "Legal and financial rights - review every two years", 730},
    {"EMERGENCY", "Emergency response plans - review every six months", 182},
};

struct Level {
    const char* code;
    const char* description;
    bool runsModule;
    bool disposes;  // may destroy, freeze, unfreeze and review
};
constexpr Level kLevels[] = {
    {kSecurityLevel, "Records manager", true, true},
    {kClerkSecurityLevel, "Records clerk", true, false},
    {kEnquirySecurityLevel, "Enquiry only", false, false},
};

// Module and function rights of the main window (entries of the rights records).
constexpr int kThisModule = 12;
constexpr int kUnrestrictedWithoutOfficer = 18;
constexpr int kReviewRight = 24, kFreezeRight = 25, kUnfreezeRight = 26, kDestroyRight = 30;

constexpr const char* kNoiseWords[] = {"A",  "AN", "AND", "AT", "BY",  "FOR", "FROM", "IN",
                                       "OF", "ON", "OR",  "RE", "THE", "TO",  "WITH"};
constexpr const char* kImportantWords[] = {"CONTRACT", "LEASE", "MINUTES", "PERSONNEL", "PLANNING", "AUDIT"};

constexpr const char* kActivityTerms[] = {
    "ACCOUNTS PAYABLE",
    "ACQUISITION",
    "AUDIT",
    "BUDGETING",
    "COMPLAINTS",
    "CONTRACTS",
    "DEVELOPMENT APPLICATIONS",
    "FLEET",
    "GRANTS",
    "HERITAGE",
    "INSURANCE",
    "LEASING",
    "LEGAL ADVICE",
    "LICENSING",
    "LITIGATION",
    "MAINTENANCE",
    "MEETINGS",
    "NETWORKS",
    "OCCUPATIONAL HEALTH",
    "POLICY",
    "RECRUITMENT",
    "STAFF FILES",
    "SUBDIVISIONS",
    "SYSTEMS",
    "TRAINING",
};

// ---- Labels ------------------------------------------------------------------------------------

// The built-in captions, with the site's own names for a few fields.
Texts FileLabels() {
    Texts t = conffld::DefaultFileLabels();
    t[0] = "File Number";
    t[26] = "Cost Centre";  // the three user codes
    t[27] = "Project";
    t[28] = "Ward";
    return t;
}

Texts DocumentLabels() {
    Texts t = conffld::DefaultDocumentLabels();
    t[32] = "Priority:";  // the three user codes
    t[33] = "Channel:";
    t[34] = "Action:";
    return t;
}

Texts BoxLabels() {
    Texts t = conffld::DefaultBoxLabels();
    t[0] = "Box Number";
    return t;
}

// ---- Writers -----------------------------------------------------------------------------------

void WriteConfiguration(RecordWriter& w) {
    w.Begin(Tbl::CONF);
    w.Set(Fld::SystemConfig_RecordId, "C00");
    w.Set(Fld::SystemConfig_FileNumberMask, kFileNumberMask);
    w.Set(Fld::SystemConfig_AuditCounter, 0);
    Texts words(30);
    for (size_t i = 0; i < std::size(kImportantWords); ++i)
        words[i] = kImportantWords[i];
    Vb_io::SetFieldArray(Fld::SystemConfig_IndexWords, words);
    w.Set(Fld::SystemConfig_AuditLimit, 990000);
    w.Set(Fld::SystemConfig_IndexOption1, "Y");
    w.Set(Fld::SystemConfig_IndexOption2, 3);
    w.Set(Fld::SystemConfig_IndexOption3, "Y");
    w.Set(Fld::SystemConfig_IndexOption4, "N");
    w.Set(Fld::SystemConfig_AuditSwitch, "Y");
    w.Set(Fld::SystemConfig_DocNumberMask, kDocNumberMask);
    // Colours as Windows 0x00BBGGRR numbers: window white, grey, pale yellow, pale blue, light yellow.
    w.Set(Fld::SystemConfig_ColourActive, std::to_string(0xFFFFFF));
    w.Set(Fld::SystemConfig_ColourInactive, std::to_string(0xF0F0F0));
    w.Set(Fld::SystemConfig_ColourWorkflow, std::to_string(0xD0F0FF));
    w.Set(Fld::SystemConfig_ColourAdministration, std::to_string(0xFFE8D0));
    w.Set(Fld::SystemConfig_ColourFocus, std::to_string(0xC0FFFF));
    w.Set(Fld::SystemConfig_FourDigitYear, "Y");
    w.Set(Fld::SystemConfig_CodeSecurity, "N");
    w.Add(Tbl::CONF);

    auto labels = [&](const char* id, Fld::FieldId field, const Texts& texts,
                      std::optional<Fld::FieldId> flags, size_t flagCount) {
        w.Begin(Tbl::CONF);
        w.Set(Fld::SystemConfig_RecordId, id);
        Vb_io::SetFieldArray(field, texts);
        if (flags) Vb_io::SetFieldArray(*flags, Texts(flagCount, "N"));
        w.Add(Tbl::CONF);
    };
    labels("C04", Fld::CONF_FileLabels, FileLabels(), Fld::CONF_FileLabelFlags, 21);
    labels("C05", Fld::CONF_DocumentLabels, DocumentLabels(), Fld::CONF_DocumentLabelFlags, 31);
    labels("C06", Fld::CONF_BoxLabels, BoxLabels(), std::nullopt, 0);
    labels("C07", Fld::CONF_SpaceLabels, conffld::DefaultSpaceLabels(), std::nullopt, 0);
}

void WriteCodes(RecordWriter& w) {
    auto code = [&](const char* type, const char* c, const char* description) {
        w.Begin(Tbl::CODE);
        w.Set(Fld::CODE_CodeType, type);
        w.Set(Fld::CODE_Code, c);
        w.Set(Fld::CODE_Description, description);
        w.Set(Fld::CODE_SecurityLevel, 0);
    };
    for (const Level& l : kLevels) {
        code("L", l.code, l.description);
        Texts modules(28, "Y");
        modules[kUnrestrictedWithoutOfficer] = "N";
        if (!l.runsModule) modules[kThisModule] = "N";
        Texts functions(44, "Y");
        if (!l.disposes) {
            for (int right : {kReviewRight, kFreezeRight, kUnfreezeRight, kDestroyRight})
                functions[right] = "N";
        }
        Vb_io::SetFieldArray(Fld::CODE_ModuleRights, modules);
        Vb_io::SetFieldArray(Fld::CODE_FunctionRights, functions);
        w.Add(Tbl::CODE);
    }
    for (const RetentionRule& r : kRules) {
        code("S", r.code, r.description);
        w.Set(Fld::CODE_Remarks, r.scope);
        w.Set(Fld::CODE_CalculationType, "A");
        w.Set(Fld::CODE_RetentionPeriod1, r.period1);
        w.Set(Fld::CODE_RetentionPeriod2, r.period2);
        w.Set(Fld::CODE_PeriodLength, std::string(1, r.unit));
        w.Set(Fld::CODE_Sentence, r.permanent ? "Retain permanently" : "Destroy");
        w.Set(Fld::CODE_Custody, r.toArchives ? "Northgate Records Centre" : "Riverside Intermediate Store");
        w.Set(Fld::CODE_TimeSince, "FCL");
        w.Set(Fld::CODE_RoundFlag, r.roundToYearEnd ? "Y" : "N");
        w.Set(Fld::CODE_CutoffMonth, r.yearEndMonth);
        w.Set(Fld::CODE_CutoffFlag, r.cutoff ? "Y" : "N");
        w.Set(Fld::CODE_CutoffKind, r.cutoff ? "4" : "");
        w.Add(Tbl::CODE);
    }
    for (const VitalType& v : kVitalTypes) {
        code("V", v.code, v.description);
        w.Set(Fld::CODE_Cycle, v.cycleDays);
        w.Add(Tbl::CODE);
    }
    for (const Code& c : kCodes) {
        code(c.type, c.code, c.description);
        w.Add(Tbl::CODE);
    }
}

void WriteDepartments(RecordWriter& w) {
    for (const Department& d : kDepartments) {
        w.Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, d.code},
                          {Fld::DEPT_Name, d.name},
                          {Fld::DEPT_LocationCode, d.location},
                          {Fld::DEPT_Telephone, d.phone},
                          {Fld::DEPT_SecurityLevel, 0}});
    }
}

// The user's database: configuration, codes, places, people and their groups.
void WriteUserSet(RecordWriter& w) {
    WriteConfiguration(w);
    WriteCodes(w);
    WriteDepartments(w);
    for (const Location& l : kLocations) {
        w.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, l.code},
                          {Fld::LOCN_Description, l.description},
                          {Fld::LOCN_SecurityLevel, 0}});
    }
    for (const Officer& o : kOfficers) {
        w.Add(Tbl::AO, {{Fld::AO_AONo, o.number},
                        {Fld::AO_Name, o.name},
                        {Fld::AO_OrgUnit, o.dept},
                        {Fld::AO_SecurityLevel, 0},
                        {Fld::AO_Inactive, o.inactive ? "Y" : "N"}});
        w.Add(Tbl::ASEC,
              {{Fld::ASEC_GroupNo, int{kGeneral}}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, o.number}});
        for (const Membership& m : kMemberships) {
            if (std::string_view(m.officer) == o.number) {
                w.Add(Tbl::ASEC,
                      {{Fld::ASEC_GroupNo, m.group}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, o.number}});
            }
        }
    }
    for (const Author& a : kAuthors) {
        w.Add(Tbl::AUT,
              {{Fld::AUT_AuthorName, a.name}, {Fld::AUT_AuthorType, a.type}, {Fld::AUT_SecurityLevel, 0}});
    }
    for (const RetentionRule& r : kRules) {
        if (r.citation)
            w.Add(Tbl::CIDI, {{Fld::CIDI_RetentionCode, r.code}, {Fld::CIDI_CitationNo, r.citation}});
    }
    int termNo = 0;
    auto term = [&](const char* text) {
        char id[16];
        std::snprintf(id, sizeof id, "T%05d", ++termNo);
        w.Add(Tbl::KWTH, {{Fld::KWTH_Term, text}, {Fld::KWTH_TermId, id}, {Fld::KWTH_SecurityLevel, 0}});
    };
    for (const Series& s : kSeries)
        term(s.function);
    for (const char* t : kActivityTerms)
        term(t);
    for (const char* word : kNoiseWords)
        w.Add(Tbl::STOP, {{Fld::STOP_NoiseWord, word}});
}

// The standard data set: boxes' reference tables, users, databases and groups.
void WriteStandardSet(RecordWriter& w) {
    WriteConfiguration(w);
    WriteCodes(w);
    WriteDepartments(w);
    // Read by record number: group n is the n-th record.
    for (size_t g = 0; g < std::size(kGroupNames); ++g)
        w.Add(Tbl::SEC, {{Fld::SEC_Field0, static_cast<int>(g + 1)}, {Fld::SEC_Name, kGroupNames[g]}});
    w.Add(Tbl::DB, {{Fld::DB_DatabaseName, kDatabaseName},
                    {Fld::DB_DataDirectory, kDatabaseDir},
                    {Fld::DB_Description, "Demonstration records office"},
                    {Fld::DB_Prefix, kDbPrefix},
                    {Fld::DB_Valid, "Y"}});
    struct User {
        const char* id;
        const char* name;
        const char* officer;
    };
    for (const User& u : {User{kUserId, "Demo user", kActionOfficer},
                          User{kClerkUserId, "Paul Garner", kClerkActionOfficer}}) {
        w.Add(Tbl::UID, {{Fld::UID_UserId, u.id}, {Fld::UID_Field30, u.name}});
        w.Add(Tbl::UDB,
              {{Fld::UDB_UserId, u.id}, {Fld::UDB_DatabaseName, kDatabaseName}, {Fld::UDB_AONo, u.officer}});
    }
    for (const Series& s : kSeries) {
        w.Add(Tbl::SERS, {{Fld::SERS_SeriesCode, s.code},
                          {Fld::SERS_Title, s.title},
                          {Fld::SERS_RetentionCode, s.retention},
                          {Fld::SERS_DeptCode, s.dept},
                          {Fld::SERS_SecurityLevel, 0}});
    }
    for (const CitationRow& c : kCitations) {
        w.Add(Tbl::CIT, {{Fld::CIT_CitationNo, c.number},
                         {Fld::CIT_Description, c.description},
                         {Fld::CIT_Field80, c.text},
                         {Fld::CIT_Kind, std::string(1, c.kind)},
                         {Fld::CIT_TimeSince, c.kind == 'A' ? "FCL" : ""},
                         {Fld::CIT_RetentionPeriod1, c.period1},
                         {Fld::CIT_RetentionPeriod2, c.period2},
                         {Fld::CIT_PeriodLength, std::string(1, c.unit)}});
    }
    w.Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, kStandardBox},
                      {Fld::BOXT_Description, "Standard archive box 390 x 255 x 150 mm"}});
    w.Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "LEGAL"}, {Fld::BOXT_Description, "Legal-size transfer box"}});
    w.Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "PLAN"}, {Fld::BOXT_Description, "Plan and map tube"}});
    w.Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "MEDIA"}, {Fld::BOXT_Description, "Media storage case"}});
    w.Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, kArchivesCentre},
                      {Fld::RPST_Address, "Northgate Records Centre\r\n14 Foundry Road\r\nNorthgate"}});
    w.Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, kIntermediateCentre},
                      {Fld::RPST_Address, "Riverside Intermediate Store\r\n2 Wharf Street\r\nRiverside"}});
}

const CitationRow* CitationOf(const char* number) {
    if (!number) return nullptr;
    for (const CitationRow& c : kCitations) {
        if (std::string_view(c.number) == number) return &c;
    }
    return nullptr;
}

}  // namespace

std::span<const RetentionRule> RetentionRules() {
    return kRules;
}

const RetentionRule& RuleOf(std::string_view code) {
    for (const RetentionRule& r : kRules) {
        if (code == r.code) return r;
    }
    throw BuildError("no retention rule " + std::string(code));
}

RetentionDates DatesOnClosing(const RetentionRule& rule, const vbdate::Date& closed) {
    const vbdate::Date start = rule.cutoff ? YearEnd(closed, rule.yearEndMonth) : closed;
    auto span = [&](int p1, int p2, char unit) {
        RetentionDates d{AddUnits(start, p1, unit), {}};
        d.disposal = AddUnits(d.activeUntil, p2, unit);
        if (!rule.cutoff && rule.roundToYearEnd) {
            d.disposal = YearEnd(d.disposal, rule.yearEndMonth);
            d.activeUntil = YearEnd(d.activeUntil, rule.yearEndMonth);
        }
        return d;
    };
    RetentionDates dates = span(rule.period1, rule.period2, rule.unit);
    if (const CitationRow* c = CitationOf(rule.citation)) {
        if (c->kind == 'I') {
            dates.activeUntil = dates.disposal = vbdate::Date::Serial(9999, 12, 31);
        } else {
            const RetentionDates cited = span(c->period1, c->period2, c->unit);
            dates.activeUntil = std::max(dates.activeUntil, cited.activeUntil);
            dates.disposal = std::max(dates.disposal, cited.disposal);
        }
    }
    return dates;
}

std::span<const Series> AllSeries() {
    return kSeries;
}

std::span<const Officer> Officers() {
    return kOfficers;
}

std::span<const Author> OutsideAuthors() {
    return kAuthors;
}

std::vector<const Officer*> OfficersOf(std::string_view dept) {
    std::vector<const Officer*> out;
    for (const Officer& o : kOfficers) {
        if (dept == o.dept && !o.inactive) out.push_back(&o);
    }
    return out;
}

void WriteReference(RecordWriter& w) {
    w.UseDataSet(kDatabaseDir, kDbPrefix);
    WriteUserSet(w);
    w.UseDataSet(kStandardDir, kStandardPrefix);
    WriteStandardSet(w);
}

}  // namespace demodata
