// One state of a text field as the input rules see it: the text and where the caret stands.
#pragma once

#include <QString>

namespace tarvolin {

struct TextEdit
{
    QString text;
    int cursor = 0;

    bool operator==(const TextEdit &) const = default;
};

} // namespace tarvolin
