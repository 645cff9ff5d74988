// What the readers of many small objects and lists share: the members wanted of an object found
// in one pass (behind JsonFields), and the elements of a list walked without taking a share of
// the document.
#pragma once

#include "api/json_value.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace tarvolin {

class JsonFieldReader
{
public:
    // Calls fn(item) for each element of `list` as items() gives them: absent or null is empty,
    // another kind fails as there. The element is valid during the call only (copy it to keep
    // it), and no share of the document is taken for the list: threads reading parts of one
    // document would otherwise take and drop one for every small list in it.
    template<typename Fn>
    static void forEachItem(const JsonValue &list, Fn &&fn)
    {
        if (!list.isList()) {
            (void)list.items();
            return;
        }
        JsonValue item(list.m_doc, 0, false);
        const std::uint32_t end = list.after(list.m_index) - 1;
        for (std::uint32_t at = list.m_index + 1; at < end; at = list.after(at)) {
            item.setBorrowed(at);
            fn(std::as_const(item));
        }
    }

protected:
    // The wanted keys grouped by length (lengths 0 to 31, then all longer ones), so that a key of
    // the object is compared only with those of its length, seldom more than one: group `g`
    // holds keys[order[i]] for i in [starts[g], starts[g + 1]).
    static constexpr std::size_t kGroups = 33;
    static constexpr std::size_t groupOf(std::size_t length) { return std::min(length, kGroups - 1); }

    static constexpr std::size_t kMaxKeys = 64;

    // Makes each of the `count` fields in the storage at `fields`, which holds none yet.
    static void read(const JsonValue &object, const std::string_view *keys,
                     const std::uint8_t *starts, const std::uint8_t *order, JsonValue *fields,
                     std::size_t count);
};

} // namespace tarvolin
