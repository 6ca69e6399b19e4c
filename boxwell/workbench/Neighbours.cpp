#include "workbench/Neighbours.h"

#include "vb/error.h"

namespace contracts {

namespace {

Neighbours g_installed;

template <class T>
T& Require(T* p, const char* what) {
    if (!p) vb::Raise(91, std::string(what) + " is not available");
    return *p;
}

}  // namespace

void Install(const Neighbours& neighbours) {
    g_installed = neighbours;
}

const Neighbours& Installed() {
    return g_installed;
}

CriteriaDialogs& Criteria() {
    return Require(g_installed.criteria, "The selection dialog");
}

Pickers& Picking() {
    return Require(g_installed.pickers, "The number list");
}

DispositionDialogs& Disposition() {
    return Require(g_installed.disposition, "The disposition dialog");
}

AuditWriter& Audit() {
    return Require(g_installed.audit, "The audit trail");
}

DetailViews& Views() {
    return Require(g_installed.views, "The detail view");
}

Reports& Report() {
    return Require(g_installed.reports, "The report");
}

}  // namespace contracts
