/*
 * Shows a table of suspicious files and carries out one answer to it. present builds the dialog,
 * gives it the folder and the cancel action, turns the paths into file objects and shows it,
 * either as a sheet or as an application-modal window. The buttons, and Escape by way of reject,
 * end in pressExtract or pressCancel, which share m_answered so that only the first answer counts.
 * Extracting hands copies of the folder and list to a pool thread; the dialog itself stays on the
 * main thread and does not wait for the deletion.
 */
#include "app/Preview/SecureExtractViewController.h"

#include "app/Common/Operations/ExtractedContent.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/CancelSecureExtractButton.h"
#include "app/Controls/SecureExtractButton.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/Sheet.h"
#include "ui_SecureExtractViewController.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QIcon>
#include <QTextStream>
#include <QThreadPool>
#include <QUrl>

namespace {

// The values are the column indexes in the model and the view, and setHeaders is given its texts
// in this order; columnTotal comes last so that it equals the number of columns, 3.
enum Column { levelColumn, pathColumn, typeColumn, columnTotal };

QString levelText(SuspiciousRiskLevel level) {
    return level == SuspiciousRiskLevel::high
               ? localizedString(QStringLiteral("SuspiciousFileObject.RiskLevel.High"))
               : localizedString(QStringLiteral("SuspiciousFileObject.RiskLevel.Low"));
}

QString typeText(SuspiciousRiskType type) {
    return type == SuspiciousRiskType::executableBinary
               ? localizedString(QStringLiteral("SuspiciousFileObject.FileType.baniry"))
               : localizedString(QStringLiteral("SuspiciousFileObject.FileType.weblink"));
}

} // namespace

/// The table's rows: one per suspicious file. Item views draw display text as plain text, so a
/// file name that looks like markup shows as it is.
class SecureExtractViewController::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset signals make the view drop its cached rows and indexes, which may point past the
    // end of a shorter list.
    void setFiles(const QList<SuspiciousFileObject>& files) {
        beginResetModel();
        m_files = files;
        endResetModel();
    }
    void setHeaders(const QStringList& headers) {
        m_headers = headers;
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnTotal - 1);
    }

    // A valid parent is a cell, and the cells of a flat table have no children, so both counts are
    // 0 below one.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_files.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columnTotal;
    }

    // Answers the roles each column has a value for; the others get an empty QVariant, which
    // leaves the view to its defaults.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_files.size())
            return {};
        const SuspiciousFileObject& file = m_files.at(index.row());
        switch (index.column()) {
        case levelColumn:
            if (role == Qt::DisplayRole)
                return levelText(file.riskLevel);
            if (role == Qt::DecorationRole)
                return QIcon(file.riskLevel == SuspiciousRiskLevel::high
                                 ? QStringLiteral(":/images/high_risk_level.svg")
                                 : QStringLiteral(":/images/low_risk_level.svg"));
            break;
        // Qt draws a tooltip as rich text when it looks like markup, unlike a cell, so the path is
        // escaped for the tooltip alone.
        case pathColumn:
            if (role == Qt::DisplayRole)
                return file.archivePath;
            // A long path is shortened in the middle; the whole of it stays one hover away.
            if (role == Qt::ToolTipRole)
                return file.archivePath.toHtmlEscaped();
            break;
        case typeColumn:
            if (role == Qt::DisplayRole)
                return typeText(file.suspiciousType);
            break;
        default:
            break;
        }
        return {};
    }

    // Until setHeaders has run the list is empty, and the base class then answers with the section
    // number plus one.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < m_headers.size())
            return m_headers.at(section);
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<SuspiciousFileObject> m_files;
    QStringList m_headers;
};

SecureExtractViewController* SecureExtractViewController::present(QWidget* presenting,
                                                                  const QStringList& suspiciousPaths,
                                                                  const QString& folderPath,
                                                                  bool asModalWindow,
                                                                  std::function<void()> onCancel) {
    // window() goes from an inner widget to its top-level window; a null presenter gives a dialog
    // without a parent.
    auto* controller = new SecureExtractViewController(presenting ? presenting->window() : nullptr);
    controller->setFolderPath(folderPath);
    controller->onCancelAction = std::move(onCancel);
    controller->setSuspiciousFiles(ExtractedContent::suspiciousFiles(folderPath, suspiciousPaths));
    if (asModalWindow) {
        // Without this a closed window would live on until its parent went, or for good if it has
        // none.
        controller->setAttribute(Qt::WA_DeleteOnClose);
        controller->setWindowModality(Qt::ApplicationModal);
        controller->show();
    } else {
        // The result code is ignored because pressExtract and pressCancel do the work of the
        // answer themselves.
        platform::Sheet::present(controller, controller, [](int) {});
    }
    return controller;
}

SecureExtractViewController::SecureExtractViewController(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SecureExtractViewController>()) {
    controls::loadBundleResources();
    m_ui->setupUi(this);
    viewDidLoad();
}

SecureExtractViewController::~SecureExtractViewController() = default;

// Runs once from the constructor, after setupUi has made the widgets. The model and the icon size
// must be set before setUpTexts, because fitColumns reads both.
void SecureExtractViewController::viewDidLoad() {
    QFont titleFont = m_ui->pageTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    m_ui->pageTitle->setFont(titleFont);

    m_model = new Model(this);
    QTableView* table = m_ui->tableview;
    // The header takes its sections from the model, so this comes before the resize modes, which
    // are set per section.
    table->setModel(m_model);
    table->verticalHeader()->hide();
    // Row height follows the font, with 12 pixels to spare: a 17-pixel font gives rows of 29.
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    table->setIconSize({16, 16});
    QHeaderView* header = table->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(levelColumn, QHeaderView::Interactive);
    // The path column absorbs the spare width; the outer two keep the widths fitColumns gives them
    // until the user drags them.
    header->setSectionResizeMode(pathColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(typeColumn, QHeaderView::Interactive);
    setUpTexts();
    // The recommended answer has the keyboard; the list is there to be read.
    m_ui->secureExtractBtn->setFocus();

    connect(m_ui->secureExtractBtn, &QAbstractButton::clicked, this, [this] { pressExtract(); });
    connect(m_ui->cancelBtn, &QAbstractButton::clicked, this, [this] { pressCancel(); });
}

void SecureExtractViewController::setUpTexts() {
    setWindowTitle(localizedString(QStringLiteral("SecureExtractViewController.pageTitle")));
    m_ui->pageTitle->setText(localizedString(QStringLiteral("SecureExtractViewController.pageTitle")));
    m_ui->pageSubTitle->setText(localizedString(QStringLiteral("SecureExtractViewController.pageSubTitle")));
    m_model->setHeaders({localizedString(QStringLiteral("SecureExtractViewController.levelColumn")),
                         localizedString(QStringLiteral("SecureExtractViewController.pathColumn")),
                         localizedString(QStringLiteral("SecureExtractViewController.typeColumn"))});
    m_ui->secureExtractBtn->setText(
        localizedString(QStringLiteral("SecureExtractViewController.secureExtractBtn")));
    m_ui->cancelBtn->setText(localizedString(QStringLiteral("SecureExtractViewController.cancelBtn")));
    fitColumns();
}

// The level and type columns take what their longest text needs in this language, the path
// column the rest.
void SecureExtractViewController::fitColumns() {
    const QFontMetrics metrics(m_ui->tableview->font());
    const QFontMetrics headerMetrics(m_ui->tableview->horizontalHeader()->font());
    const int padding = 28;
    // The wider label plus the icon and the padding: labels of 30 and 26 pixels with the 16-pixel
    // icon need 30 + 16 + 28 = 74.
    const int level = std::max({metrics.horizontalAdvance(levelText(SuspiciousRiskLevel::high)),
                                metrics.horizontalAdvance(levelText(SuspiciousRiskLevel::low))}) +
                      m_ui->tableview->iconSize().width() + padding;
    const int type = std::max(metrics.horizontalAdvance(typeText(SuspiciousRiskType::executableBinary)),
                              metrics.horizontalAdvance(typeText(SuspiciousRiskType::webLink))) +
                     padding;
    QHeaderView* header = m_ui->tableview->horizontalHeader();
    // The title can be wider than the cells: with cells needing 74 and a title of 60 pixels, 60 +
    // 28 = 88 wins.
    header->resizeSection(
        levelColumn,
        std::max(level, headerMetrics.horizontalAdvance(
                            m_model->headerData(levelColumn, Qt::Horizontal, Qt::DisplayRole).toString()) +
                            padding));
    header->resizeSection(
        typeColumn,
        std::max(type, headerMetrics.horizontalAdvance(
                           m_model->headerData(typeColumn, Qt::Horizontal, Qt::DisplayRole).toString()) +
                           padding));
}

// The dialog keeps its own list for the deletion and the model holds another for display, so both
// are replaced together here.
void SecureExtractViewController::setSuspiciousFiles(QList<SuspiciousFileObject> files) {
    m_suspiciousFiles = std::move(files);
    m_model->setFiles(m_suspiciousFiles);
}

void SecureExtractViewController::pressExtract() {
    if (m_answered)
        return;
    m_answered = true;
    removeSuspiciousFilesAsync();
    accept();
    // The folder is shown at once; the file manager sees the deleted files go as they go.
    if (m_folderPath && QNDefaults::boolean(QStringLiteral("OpenTargetExtractFolder"), true))
        platform::Workspace::revealItems({QUrl::fromLocalFile(*m_folderPath)});
}

void SecureExtractViewController::pressCancel() {
    if (m_answered)
        return;
    m_answered = true;
    // The qualified call matters: the override would go back into pressCancel, which returns at
    // the m_answered test, and the dialog would never close.
    QDialog::reject();
    if (onCancelAction)
        onCancelAction();
}

// Qt calls this for Escape and for closing the window, so both count as a cancel and run the
// cancel action.
void SecureExtractViewController::reject() {
    pressCancel();
}

void SecureExtractViewController::removeSuspiciousFilesAsync() {
    // The task captures copies and not this, and the function it calls is static, so the thread
    // never touches a widget or a member.
    QThreadPool::globalInstance()->start(
        [folder = m_folderPath, files = m_suspiciousFiles] { removeSuspiciousFiles(folder, files); });
}

void SecureExtractViewController::removeSuspiciousFiles(const std::optional<QString>& folderPath,
                                                        const QList<SuspiciousFileObject>& files) {
    // The files' paths are relative to the folder, so without one there is nothing to delete.
    if (!folderPath)
        return;
    const QStringList left = ExtractedContent::removeSuspiciousFiles(*folderPath, files);
    QTextStream out(stdout);
    for (const QString& path : left)
        out << "Could not remove " << *folderPath << '/' << path << Qt::endl;
}
