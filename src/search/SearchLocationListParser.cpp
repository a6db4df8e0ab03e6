#include "search/SearchLocationListParser.h"

#include <utility>

#include "search/SearchEngine.h"
#include "search/SearchParsing.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// A search that never runs: it only carries the parser's flags.
class IdleSearchHost final : public SearchHost {
public:
    bool AddFileRow(const SearchHit&) override { return false; }
    bool AddFolderRow(const SearchHit&) override { return false; }
    void ShowCurrentFolder(const QString&, bool) override {}
    void ShowSearchFor(const QString&) override {}
    void ShowExamined(qint64, qint64) override {}
    void ShowFound(qint64, qint64, bool) override {}
    void ShowSearching() override {}
    void SearchEndedEarly(bool) override {}
    void SelectNone() override {}
    void Yield() override {}
    void ShowSkippedNotice(SkippedNotice, const QString&) override {}
};

}  // namespace

void SearchLocationListParser::ParseLocationList(AppState& state, const QString& list,
                                                 SearchFolderTable& table) {
    IdleSearchHost host;
    SearchEngine scratch(state, host);
    // The parser fills the shared table and reports through the shared message: both are
    // swapped for the caller's for the length of the call, which yields to nothing.
    const QString message = std::exchange(state.error.strErrMessage, QString());
    std::swap(state.searchFolders, table);
    state.searchFolders.intSearchFolderCount = 0;
    QString text = list;
    ParseSearchFolder(state, scratch, text, true, nullptr);
    std::swap(state.searchFolders, table);
    state.error.strErrMessage = message;
}

}  // namespace korvane
