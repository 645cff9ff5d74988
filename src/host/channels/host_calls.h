// What the host channels share: the lenient reading of call arguments (a missing or mistyped key
// takes its default, a non-map counts as an empty map, a non-list as an empty list), and answers
// given inside the call.
#pragma once

#include "channels/method_channel.h"

#include <utility>

namespace tarvolin::host {

// The key's value when `arguments` is a map holding `key` as a boolean, else `fallback`.
bool boolArgument(const ChannelValue &arguments, QAnyStringView key, bool fallback);

// Makes `answer` (method, arguments → MethodAnswer) the channel's handler, run inside each call.
template<typename Answer>
void answerInline(MethodChannel &channel, Answer answer)
{
    channel.setHandler([answer = std::move(answer)](QString method, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
        co_return answer(method, arguments);
    });
}

} // namespace tarvolin::host
