// The picture fit dialog: the user moves and zooms a square frame over the chosen picture and
// sees it at the sizes it is shown at; the result is the file's bytes untouched with the square
// in source pixels, which the server cuts (every frame of an animation).
#pragma once

#include "api/task_scope.h"
#include "ui/common/fitted.h"
#include "ui/common/safe_picture.h"
#include "ui/pictures/fit_frame.h"

#include <QByteArray>
#include <QDialog>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace tarvolin {

class FitStage;
class WarnNote;

class FitDialog : public QDialog
{
    Q_OBJECT

public:
    // `narrow`: the window was under 600 pixels wide when the dialog opened.
    FitDialog(QByteArray bytes, DecodedPicture picture, FitKind kind, bool narrow, QWidget *parent = nullptr);

    const FitFrame &frame() const { return m_frame; }
    FitStage *stage() const { return m_stage; }
    // The button on the left: Cancel, Back, or Another file for a soft picture.
    QPushButton *leftButton() const { return m_left; }
    QPushButton *doneButton() const { return m_done; }
    QPushButton *resetButton() const { return m_reset; }
    QSlider *slider() const { return m_slider; }
    // The soft-picture warning, or null when the picture is not soft (or the dialog is narrow).
    WarnNote *softNote() const;
    QLabel *animationNote() const { return m_animation; }

    // Set by the done button.
    const std::optional<Fitted> &fitted() const { return m_fitted; }
    // The picture that "Another file" would put in place of the current one.
    void replace(QByteArray bytes, DecodedPicture picture);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWide();
    void buildNarrow();
    void refresh();
    void done();
    QCoro::Task<> another();

    QByteArray m_bytes;
    DecodedPicture m_picture;
    FitKind m_kind;
    bool m_narrow;
    FitFrame m_frame;
    FitStage *m_stage = nullptr;
    QPushButton *m_left = nullptr;
    QPushButton *m_done = nullptr;
    QPushButton *m_reset = nullptr;
    QSlider *m_slider = nullptr;
    WarnNote *m_soft = nullptr;
    QLabel *m_animation = nullptr;
    QWidget *m_faces = nullptr;
    QScrollArea *m_scroll = nullptr;
    std::optional<Fitted> m_fitted;
    TaskScope m_tasks;
};

// Decodes `bytes` and lets the user fit it for `kind`; none when it cannot be decoded (with a
// toast), when the dialog is closed without a result, or when `context` went away meanwhile.
QCoro::Task<std::optional<Fitted>> fitImage(QWidget *context, QByteArray bytes, FitKind kind);
// Picks a picture file first.
QCoro::Task<std::optional<Fitted>> pickFitted(QWidget *context, FitKind kind);

} // namespace tarvolin
