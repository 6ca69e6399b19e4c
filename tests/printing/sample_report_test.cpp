// The sample report written to each kind of output, read back.
#include <gtest/gtest.h>

#include "printing/document.h"
#include "support.h"

namespace printing::test {
namespace {

TEST(SampleReport, Dump) {
    EnsureApp();
    TempDir dir;
    Document doc;
    doc.SetExportFormat(kExportPdf);
    doc.SetExportFile(dir.File("r.pdf"));
    WriteSampleReport(doc);
    auto pages = PdfPages(dir.File("r.pdf"));
    ASSERT_TRUE(pages);
    for (size_t i = 0; i < pages->size(); ++i) {
        printf("=== page %zu\n", i + 1);
        for (auto& l : (*pages)[i])
            printf("%s\n", l.c_str());
    }
    system(("cp " + dir.File("r.pdf") + " /tmp/sample.pdf").c_str());
}

}  // namespace
}  // namespace printing::test
