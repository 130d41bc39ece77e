#include <filesystem>

#include "platform/engine/HTTPHeaders.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRedirection.h"

namespace platform {
namespace {

URL url(std::string_view text) { return *URL::parse(text); }

TEST(URL, IsTakenApart) {
  const URL full = url("HTTPS://user:secret@Tea.Example:8443/a%20b/c.png?q=1&r=%2F#part");
  EXPECT_EQ(full.absoluteString(), "HTTPS://user:secret@Tea.Example:8443/a%20b/c.png?q=1&r=%2F#part");
  EXPECT_EQ(full.scheme(), "https");
  EXPECT_EQ(full.host(), "tea.example");
  EXPECT_EQ(full.port(), 8443);
  EXPECT_EQ(full.path(), "/a b/c.png");
  EXPECT_EQ(full.query(), "q=1&r=%2F");
  EXPECT_EQ(full.lastPathComponent(), "c.png");
  EXPECT_EQ(url("http://[::1]:80/").host(), "::1");
  EXPECT_EQ(url("http://host").effectivePort(), 80);
  EXPECT_EQ(url("https://host:").effectivePort(), 443);
  EXPECT_EQ(url("mailto:tea@example").path(), "tea@example");
  EXPECT_TRUE(url("http://host").isHTTP());
  EXPECT_FALSE(url("http://").isHTTP());
  EXPECT_FALSE(url("ftp://host/").isHTTP());
  EXPECT_FALSE(url("tea.example/sdk").isHTTP());
}

TEST(URL, IsNotFormedByTextThatIsNoAddress) {
  const std::string_view table[] = {"",
                                    " ",
                                    "http://tea example/",
                                    "http://tea/a b",
                                    "http://tea/\n",
                                    "http://tea/\r\nX: y",
                                    "http://tea/ü",
                                    "http://tea/<a>",
                                    "http://tea/\"",
                                    "http://tea/{a}",
                                    "http://tea/|",
                                    "http://tea/\\",
                                    "http://tea/^",
                                    "http://tea/`",
                                    "http://tea/%",
                                    "http://tea/%4",
                                    "http://tea/%zz",
                                    "http://tea:port/",
                                    "http://tea:99999/",
                                    "http://tea:-1/",
                                    "http://[::1/",
                                    "http://[::1]x/",
                                    "http://te]a/",
                                    "http://tea/\x7f"};
  for (const std::string_view text : table) EXPECT_FALSE(URL::parse(text)) << text;
  EXPECT_FALSE(URL::parse(std::string("http://tea/\0", 12)));
  EXPECT_FALSE(URL::parse("http://tea/" + std::string(17000, 'a')));
}

TEST(URL, NamesFiles) {
  const URL file = URL::fileURL("/films/my film 100%.mp4");
  EXPECT_EQ(file.absoluteString(), "file:///films/my%20film%20100%25.mp4");
  EXPECT_TRUE(file.isFileURL());
  EXPECT_EQ(url(file.absoluteString()).path(), "/films/my film 100%.mp4");
  for (const char* const relative : {"film.mp4", "films/my film.mp4", "../film.mp4"}) {
    const URL read = url(URL::fileURL(relative).absoluteString());
    EXPECT_EQ(read.host(), "") << relative;
    EXPECT_EQ(read.path(), (std::filesystem::current_path() / relative).string());
  }
}

TEST(URL, ResolvesReferencesAsTheyAreReadThere) {
  const URL base = url("http://a/b/c/d?q");
  const char* const table[][2] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//h/x", "http://h/x"},
      {"?y", "http://a/b/c/d?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d?q#s"},
      {"", "http://a/b/c/d?q"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"g/../h", "http://a/b/c/h"},
      {"g?a/../b", "http://a/b/c/g?a/../b"},
      {"https://other/x", "https://other/x"},
  };
  for (const auto& row : table) EXPECT_EQ(base.resolving(row[0])->absoluteString(), row[1]) << row[0];
  EXPECT_EQ(url("http://a").resolving("g")->absoluteString(), "http://a/g");
  EXPECT_FALSE(base.resolving("with space"));
}

TEST(HTTPHeaders, CompareNamesWithoutCaseAndKeepTheirOrder) {
  HTTPHeaders headers{{"Content-Type", "a"}, {"X", "1"}};
  headers.set("content-type", "b");
  headers.set("Y", "2");
  EXPECT_EQ(headers.entries(), (std::vector<HTTPHeaders::Entry>{{"Content-Type", "b"}, {"X", "1"}, {"Y", "2"}}));
  EXPECT_EQ(*headers.find("CONTENT-TYPE"), "b");
  headers.remove("x");
  EXPECT_EQ(headers.find("X"), nullptr);
}

TEST(HTTPHeaders, RefuseWhatCouldBreakOutOfItsLine) {
  for (const std::string_view name : {"", "a b", "a:", "a\r\nb", "ä", "(a)", "a/b"}) {
    EXPECT_FALSE(HTTPHeaders::isValidName(name)) << name;
  }
  EXPECT_TRUE(HTTPHeaders::isValidName("secret-key"));
  EXPECT_FALSE(HTTPHeaders::isValidValue("a\r\nHost: evil"));
  EXPECT_FALSE(HTTPHeaders::isValidValue(std::string_view("a\0", 2)));
  EXPECT_TRUE(HTTPHeaders::isValidValue("naïve")) << "text beyond ASCII travels as UTF-8";
  EXPECT_FALSE(HTTPHeaders::isValidValue("\x7f"));
  EXPECT_TRUE(HTTPHeaders::isValidValue(""));
  EXPECT_TRUE(HTTPHeaders::isValidValue("a \t\"~"));
}

class URLRedirectionTest : public testing::Test {
 protected:
  URLRedirectionTest() {
    post_.setHTTPMethod("POST");
    post_.setValue("k", "secret-key");
    post_.setValue("application/json", "Content-Type");
    post_.setHTTPBody("{}");
  }
  URLRequest followed(int status, const char* location) const {
    const auto next = redirectedRequest(post_, status, location);
    EXPECT_TRUE(std::holds_alternative<URLRequest>(next));
    return std::get<URLRequest>(next);
  }
  URLRequest post_{url("https://tea.example/sdk/init")};
};

TEST_F(URLRedirectionTest, KeepsAPostWhereTheStatusSaysSo) {
  const URLRequest next = followed(307, "/sdk/other");
  EXPECT_EQ(next.url().absoluteString(), "https://tea.example/sdk/other");
  EXPECT_EQ(next.httpMethod(), "POST");
  EXPECT_EQ(next.httpBody(), "{}");
  EXPECT_EQ(*next.value("secret-key"), "k");
}

TEST_F(URLRedirectionTest, TurnsAPostIntoAGetOtherwise) {
  for (const int status : {301, 302, 303}) {
    const URLRequest next = followed(status, "/page");
    EXPECT_EQ(next.httpMethod(), "GET");
    EXPECT_EQ(next.httpBody(), std::nullopt);
    EXPECT_EQ(next.value("Content-Type"), nullptr);
  }
}

TEST_F(URLRedirectionTest, TellsNoSecretsToAnotherOrigin) {
  for (const char* const location : {"https://other.example/", "https://tea.example:444/", "//other/"}) {
    const URLRequest next = followed(308, location);
    EXPECT_EQ(next.value("secret-key"), nullptr) << location;
    EXPECT_NE(next.value("Content-Type"), nullptr);
  }
}

TEST_F(URLRedirectionTest, PresentsNobodyWhomTheServerNames) {
  const auto after = [&](const char* location) { return followed(307, location).url().absoluteString(); };
  EXPECT_EQ(after("https://me:secret@tea.example/a@b?c@d"), "https://tea.example/a@b?c@d");
  EXPECT_EQ(after("//@other.example:8443"), "https://other.example:8443");
  post_.setURL(url("https://me:secret@tea.example/sdk/init"));
  EXPECT_EQ(after("/b"), "https://me:secret@tea.example/b") << "the same server still knows who asks";
  EXPECT_EQ(after("https://me:secret@tea.example/b"), "https://me:secret@tea.example/b");
  EXPECT_EQ(after("https://other:secret@tea.example/b"), "https://tea.example/b");
  EXPECT_EQ(after("https://me:secret@other.example/b"), "https://other.example/b");
}

TEST_F(URLRedirectionTest, FollowsNothingUnsafe) {
  const auto code = [&](const char* location) {
    const auto next = redirectedRequest(post_, 302, location);
    return std::holds_alternative<URLError>(next) ? std::get<URLError>(next).code() : URLError::unknown;
  };
  EXPECT_EQ(code("http://tea.example/"), URLError::redirectToUnsafeLocation);
  EXPECT_EQ(code("file:///etc/passwd"), URLError::redirectToUnsafeLocation);
  EXPECT_EQ(code("http s://x"), URLError::badServerResponse);
}

}  // namespace
}  // namespace platform
