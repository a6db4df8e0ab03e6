// The options read at start, put into the main window's controls. The criteria panel and the
// result list are built by their own concerns, so every control is looked up by name and may
// not exist yet.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QPalette>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>

#include "app/ui/frmSearch.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace korvane {

namespace {

QColor ColourFromBgr(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void SetCaptionColour(QWidget* box, int bgr) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, ColourFromBgr(bgr));
    palette.setColor(QPalette::ButtonText, ColourFromBgr(bgr));
    box->setPalette(palette);
}

Qt::CheckState CheckStateOf(int attribState) {
    switch (attribState) {
        case AttribChecked:
            return Qt::Checked;
        case AttribGrey:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

}  // namespace

void frmSearch::ApplyOptionsToControls() {
    const OptionSettings& options = state_.options;
    const auto& marks = options.readerMarks;

    if (auto* box = findChild<QCheckBox*>(QStringLiteral("chkIncludeSubFolders"))) {
        if (marks.includeSubFoldersEnabled) {
            box->setEnabled(options.blnAllowUserSelectSubfolders);
        }
        if (marks.includeSubFoldersValue) {
            box->setChecked(options.blnDefaultToIncludeSubfolders);
        }
    }

    // All five are cleared first, so selecting the chosen one runs the object-kind handling
    // whether it listens to clicks or to toggles; with automatic options that handling then
    // sets chkIncludeSubFolders for the kind.
    if (marks.filesVsDirs) {
        std::array<QRadioButton*, 5> buttons{};
        for (int i = 0; i < 5; ++i) {
            buttons[i] = findChild<QRadioButton*>(QStringLiteral("optFilesVsDirs_%1").arg(i));
            if (buttons[i] != nullptr) {
                QButtonGroup* group = buttons[i]->group();
                const bool groupExclusive = group != nullptr && group->exclusive();
                const bool exclusive = buttons[i]->autoExclusive();
                if (group != nullptr) {
                    group->setExclusive(false);
                }
                buttons[i]->setAutoExclusive(false);
                buttons[i]->setChecked(false);
                buttons[i]->setAutoExclusive(exclusive);
                if (group != nullptr) {
                    group->setExclusive(groupExclusive);
                }
            }
        }
        if (options.bytFilesVsDirs < buttons.size() && buttons[options.bytFilesVsDirs] != nullptr) {
            QRadioButton* chosen = buttons[options.bytFilesVsDirs];
            if (chosen->isEnabled()) {
                chosen->click();
            } else {
                chosen->setChecked(true);  // a disabled button takes no click
            }
        }
    }

    for (const AttribOption& attrib : kAttribOptions) {
        auto* box = findChild<QCheckBox*>(QLatin1String(attrib.box));
        if (box == nullptr) {
            continue;
        }
        const int value = options.*attrib.member;
        box->setTristate(true);
        box->setCheckState(CheckStateOf(value));
        SetCaptionColour(box, AttribCaptionColour(value));
    }

    if (auto* combo = findChild<QComboBox*>(QStringLiteral("cmbDir"))) {
        if (combo->isEditable()) {
            combo->setEditText(options.strDefSearchFolder[0]);
        } else {
            combo->setCurrentText(options.strDefSearchFolder[0]);
        }
    }

    // Column widths belong to the result list; it offers them as an invokable method.
    if (metaObject()->indexOfMethod("SetColumnWidths()") >= 0) {
        QMetaObject::invokeMethod(this, "SetColumnWidths", Qt::DirectConnection);
    }

    const auto order = state_.columns.intSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("lstMain"))) {
        tree->header()->setSortIndicator(state_.columns.intSortKey, order);
        tree->setSortingEnabled(state_.columns.blnSorted);
    } else if (auto* table = findChild<QTableView*>(QStringLiteral("lstMain"))) {
        table->horizontalHeader()->setSortIndicator(state_.columns.intSortKey, order);
        table->setSortingEnabled(state_.columns.blnSorted);
    }
}

}  // namespace korvane
