// The microphone diagnostics: the consent the system keeps, and the plain-text report of the
// active capture endpoints with a format probe of one target and, when asked, a capture test.
#pragma once

#include "host/services/audio_endpoints.h"
#include "host/services/registry.h"

#include <string>

namespace tarvolin::host {

// A result code as the report writes it: lower-case hexadecimal of its 32 bits, no leading zeros.
std::string resultHex(ResultCode code);

// Machine, user and desktop-apps consent, joined by "/"; "unknown" for a value not readable.
std::string readConsent(Registry &registry);

// The report's lines, joined by line feeds. The empty target, "default" and "communications"
// stand for the default capture endpoint; any other text is an endpoint id.
std::string buildMicReport(AudioEndpoints &endpoints, Registry &registry, TickClock &clock,
                           const std::string &target, bool withCapture);

} // namespace tarvolin::host
