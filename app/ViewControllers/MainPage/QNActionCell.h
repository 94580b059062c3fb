#pragma once

#include "app/Common/Operations/QNFile.h"

#include <QWidget>

class QNActionCell;
class QNCancellableProgressView;
class PreviewArchiveActionButton;
class RevealCompressedFileActionButton;
class RevealExtractedButton;
class ErrorFileActionButton;
class PendingOperationView;

/// What the buttons of an actions cell ask for; the file list answers.
class QNActionCellDelegate {
public:
    virtual ~QNActionCellDelegate() = default;
    virtual void previewArchive(QNActionCell* cell) = 0;
    virtual void revealCompressedFile(QNActionCell* cell) = 0;
    virtual void revealExtractedFile(QNActionCell* cell) = 0;
    virtual void cancelExtraction(QNActionCell* cell) = 0;
};

/// The actions column of one file-list row: the row's state as a progress view with a cancel
/// button, or one of five icons. All six views lie on top of each other, each filling the cell;
/// configure() leaves at most one of them visible.
class QNActionCell : public QWidget {
    Q_OBJECT
public:
    explicit QNActionCell(QWidget* parent = nullptr);

    QNActionCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(QNActionCellDelegate* delegate) { m_delegate = delegate; }

    /// The row this cell shows; the file list keeps it up to date as rows move.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    QNCancellableProgressView* progressActionView();
    PreviewArchiveActionButton* previewArchiveButton();
    RevealCompressedFileActionButton* revalCompressedArchiveActionButton();
    RevealExtractedButton* revealExtractedActionButton();
    ErrorFileActionButton* errorActionButton();
    PendingOperationView* pendingActionButton();

    /// Lays the cell out for the record's status; every view is set shown or hidden on each
    /// call, so a reused cell keeps nothing of an earlier state.
    void configure(const QNFile& file);
    /// The fraction done while the row is compressing; which views show does not change.
    void setProgress(double fraction);

    /// "45.7%" for 0.4567.
    static QString percentText(double fraction);

private:
    template <typename View>
    View* pinned(View*& slot, const char* objectName);

    QNActionCellDelegate* m_delegate = nullptr;
    int m_row = -1;
    QNCancellableProgressView* m_progressActionView = nullptr;
    PreviewArchiveActionButton* m_previewArchiveButton = nullptr;
    RevealCompressedFileActionButton* m_revalCompressedArchiveActionButton = nullptr;
    RevealExtractedButton* m_revealExtractedActionButton = nullptr;
    ErrorFileActionButton* m_errorActionButton = nullptr;
    PendingOperationView* m_pendingActionButton = nullptr;
};
