/*
 * Checks that invite links are found in free text for just two hosts, the site and an optional
 * default server, and that codes and links are taken apart and built correctly. A table of texts
 * runs through one shared finder, each with the code it must give or none. Most of the refused
 * texts put the right host where it does not count, such as inside a longer name, a user name or
 * another address's path.
 */
#include "state/store/invite_links.h"

#include "support/named_cases.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarvolin {

namespace {

// The second address carries a port, yet the cases below show that links to its host match with
// another port or with none.
const InviteLinks kLinks(QUrl("https://tarvolin.example"), QUrl("http://direct.example:8080"));

struct FindCase
{
    const char *name;
    QString text;
    std::optional<QString> code;
};

// A code has 4 to 32 characters, and a longer run is refused rather than cut: 33 letters give
// nothing, not the first 32. A full stop may end a code but an underscore may not. A port needs
// digits but may be any number, and the host must be in lower case.
const FindCase kFinds[] = {
    {"site_https", "see https://tarvolin.example/invite/AbCd1", "AbCd1"},
    {"site_http", "http://tarvolin.example/invite/AbCd", "AbCd"},
    {"site_without_scheme", "tarvolin.example/invite/AbCd", "AbCd"},
    {"site_with_port", "tarvolin.example:443/invite/AbCd", "AbCd"},
    {"default_server", "(http://direct.example:8080/invite/WxYz)", "WxYz"},
    {"default_server_other_port", "direct.example:9/invite/WxYz", "WxYz"},
    {"first_of_two", "direct.example/invite/Aaaa tarvolin.example/invite/Bbbb", "Aaaa"},
    {"code_of_32", "tarvolin.example/invite/" + QString(32, 'a'), QString(32, 'a')},
    {"code_before_a_stop", "tarvolin.example/invite/AbCd.", "AbCd"},
    {"code_of_3", "tarvolin.example/invite/Abc", std::nullopt},
    {"code_of_33", "tarvolin.example/invite/" + QString(33, 'a'), std::nullopt},
    {"code_running_on", "tarvolin.example/invite/AbCd_x", std::nullopt},
    {"look_alike_prefix", "https://evil-tarvolin.example/invite/AbCd", std::nullopt},
    {"look_alike_joined", "eviltarvolin.example/invite/AbCd", std::nullopt},
    {"subdomain", "https://evil.tarvolin.example/invite/AbCd", std::nullopt},
    {"host_as_prefix", "https://tarvolin.example.evil/invite/AbCd", std::nullopt},
    {"host_as_user_name", "https://tarvolin.example@evil.example/invite/AbCd", std::nullopt},
    {"host_in_another_path", "https://evil.example/tarvolin.example/invite/AbCd", std::nullopt},
    {"link_in_another_path", "https://evil.example/https://tarvolin.example/invite/AbCd",
     std::nullopt},
    {"other_scheme", "ftp://tarvolin.example/invite/AbCd", std::nullopt},
    {"scheme_glued_on", "xhttps://tarvolin.example/invite/AbCd", std::nullopt},
    {"port_without_digits", "tarvolin.example:/invite/AbCd", std::nullopt},
    {"host_with_digits_after", "tarvolin.example8080/invite/AbCd", std::nullopt},
    {"other_path", "tarvolin.example/join/AbCd", std::nullopt},
    {"other_host", "https://other.example/invite/AbCd", std::nullopt},
    {"host_in_capitals", "https://TARVOLIN.example/invite/AbCd", std::nullopt},
};

class InviteLinksFind : public testing::TestWithParam<FindCase>
{
};

TEST_P(InviteLinksFind, TakesOnlyTheTwoHosts)
{
    EXPECT_EQ(kLinks.in(GetParam().text), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(InviteLinks, InviteLinksFind, testing::ValuesIn(kFinds), CaseName());

// Text without a slash is its own last piece, so a bare code and a whole link give the same
// result, and empty text gives an empty code.
TEST(InviteLinks, CodeIsTheLastPieceOfTheTrimmedText)
{
    EXPECT_EQ(InviteLinks::code("  AbCd \n"), "AbCd");
    EXPECT_EQ(InviteLinks::code("https://tarvolin.example/invite/AbCd"), "AbCd");
    EXPECT_EQ(InviteLinks::code(""), "");
}

TEST(InviteLinks, LinkReplacesTheSitesPathQueryAndFragment)
{
    // The second host is left out here, so the last check can show that its links are then not
    // recognised.
    const InviteLinks links(QUrl("https://tarvolin.example/app?x=1#top"), std::nullopt);
    EXPECT_EQ(links.link("AbCd"), "https://tarvolin.example/invite/AbCd");
    // A slash inside a code must be escaped, or the link would gain a path segment.
    EXPECT_EQ(links.link("a b/c"), "https://tarvolin.example/invite/a%20b%2Fc");
    EXPECT_EQ(links.in("tarvolin.example/invite/AbCd"), "AbCd");
    EXPECT_EQ(links.in("direct.example/invite/AbCd"), std::nullopt);
}

} // namespace

} // namespace tarvolin
