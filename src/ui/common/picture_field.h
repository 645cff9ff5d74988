// PictureField: a settings row for a square picture: the picture (marked "new" while a change
// waits to be saved), its label, "Change" that lets the user pick and crop a picture, and
// "Remove" while one is set.
#pragma once

#include "api/task_scope.h"
#include "ui/common/avatar.h"
#include "ui/common/fitted.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QPushButton;

namespace tarvolin {

class NewMark;

class PictureField : public QWidget
{
    Q_OBJECT

public:
    // Picks a file and lets the user crop it for `kind`; none when cancelled.
    using Pick = std::function<QCoro::Task<std::optional<Fitted>>(QWidget *context, FitKind kind)>;
    // A newly fitted picture, or none for "remove".
    using OnChanged = std::function<void(std::optional<Fitted>)>;

    PictureField(const QString &label, AvatarLook preview, bool removable, bool changed, FitKind kind,
                 OnChanged onChanged, Pick pick, QWidget *parent = nullptr);

    // "new", in Russian agreeing with the picture: an avatar is masculine, an icon feminine.
    static QString newLabel(FitKind kind);

    QPushButton *changeButton() const { return m_change; }
    QPushButton *removeButton() const { return m_remove; }
    NewMark *mark() const { return m_mark; }

private:
    QCoro::Task<> change();

    FitKind m_kind;
    OnChanged m_onChanged;
    Pick m_pick;
    NewMark *m_mark;
    QPushButton *m_change;
    QPushButton *m_remove = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
