/*
 * ResultRows works on the application state and the result list model it is given by reference, so
 * both must outlive it.
 */
#include "app/ResultRows.h"

namespace korvane {

// Both are stored as references; nothing is copied.
ResultRows::ResultRows(AppState& state, ResultListModel& model) : state_(state), model_(model) {}

void ResultRows::GetFileInfoForList(const QString&, const QString&, const QString&, const QString&,
                                    const QString&, bool, const FoundObject&) {}
void ResultRows::AddFolderToListBox(const QString&, const QString&, const QString&, const QString&,
                                    bool, qint64, qint64, const FoundObject&) {}

QString BuildAttributeString(int) {
    return {};
}
QString GetStringBeforeNull(const QString& text) {
    return text;
}
QString GetTypeName(const QString&) {
    return {};
}
QString FileYearRank(const QString&, const QString&, int) {
    return {};
}
QString FolderYearRank(const QString&, const QString&, int) {
    return {};
}

}  // namespace korvane
