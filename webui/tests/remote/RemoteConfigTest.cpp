#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/TemporaryFolder.h"
#include "webui/remote/RemoteConfig.h"

namespace quorvin::webui {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const Json goodSettings{{"broker", "mqtts://broker.example"}, {"page", "https://page.example/"}};

RemoteConfig parsedWith(const char* key, const Json& value) {
  auto settings = goodSettings;
  settings[key] = value;
  return parseRemoteConfig(settings);
}

std::string complaint(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(RemoteConfig, KnowsTheBrokersUsualPorts) {
  const auto encrypted = parsedWith("broker", "mqtts://broker.example").broker;
  EXPECT_TRUE(encrypted.isEncrypted);
  EXPECT_EQ(encrypted.host, "broker.example");
  EXPECT_EQ(encrypted.port, 8883);
  const auto plain = parsedWith("broker", "mqtt://127.0.0.1/").broker;
  EXPECT_FALSE(plain.isEncrypted);
  EXPECT_EQ(plain.host, "127.0.0.1");
  EXPECT_EQ(plain.port, 1883);
  const auto other = parsedWith("broker", "mqtts://[2001:db8::1]:18830").broker;
  EXPECT_EQ(other.host, "2001:db8::1");
  EXPECT_EQ(other.port, 18830);
}

TEST(RemoteConfig, RefusesWhatIsNoBroker) {
  for (const Json& value :
       {Json(""), Json("broker.example"), Json("https://broker.example"), Json("mqtts://"),
        Json("mqtts://broker.example/topic"), Json("mqtts://broker.example:0"),
        Json("mqtts://broker.example:99999"), Json("mqtts://ann:secret@broker.example"),
        Json("mqtts://broker.example?x"), Json("mqtts://broker.example#x")}) {
    EXPECT_EQ(complaint([&] { parsedWith("broker", value); }),
              "\"broker\" has to be mqtts://HOST:8883 or mqtt://HOST:1883")
        << value;
  }
  EXPECT_EQ(complaint([] { parsedWith("broker", 1); }), "\"broker\" has to be a text");
}

TEST(RemoteConfig, HasThePageOfASupporterWhoCanTrustIt) {
  for (const auto* page : {"https://page.example/", "https://page.example:8443/help/",
                           "http://localhost:8080/", "http://127.0.0.1:8080/"}) {
    EXPECT_EQ(parsedWith("page", page).page, page);
  }
  for (const auto* page : {"", "page.example", "http://page.example/", "https://page.example/#1",
                           "https://page.example/?a", "https://ann@page.example/"}) {
    EXPECT_EQ(complaint([&] { parsedWith("page", page); }),
              "\"page\" has to be the address of the supporter's page, https://HOST/")
        << page;
  }
}

TEST(RemoteConfig, HandsTheIceServersOn) {
  EXPECT_TRUE(parseRemoteConfig(goodSettings).iceServers.is_null());
  const Json servers{{{"urls", "turn:relay.example"}, {"username", "ann"}, {"credential", "x"}}};
  EXPECT_EQ(parsedWith("iceServers", servers).iceServers, servers);
  for (const Json& value : {Json("stun:a"), Json{"stun:a"}, Json::object(), Json{{{"url", "a"}}}}) {
    EXPECT_THAT(complaint([&] { parsedWith("iceServers", value); }),
                testing::HasSubstr("\"iceServers\" has to be a list"));
  }
}

TEST(RemoteConfig, NeedsACompletePathOfCertificates) {
  EXPECT_EQ(parseRemoteConfig(goodSettings).caFile, "");
  EXPECT_EQ(parsedWith("caFile", "/etc/ca.pem").caFile, "/etc/ca.pem");
  EXPECT_THAT(complaint([] { parsedWith("caFile", "ca.pem"); }), testing::HasSubstr("\"caFile\""));
}

TEST(RemoteConfig, NoticesWhatIsMissingOrUnknown) {
  EXPECT_THAT(complaint([] { (void)parseRemoteConfig(Json()); }),
              testing::HasSubstr("a JSON object"));
  for (const auto* key : {"broker", "page"}) {
    auto settings = goodSettings;
    settings.erase(key);
    EXPECT_EQ(complaint([&] { (void)parseRemoteConfig(settings); }),
              "\"broker\" and \"page\" have to be there");
  }
  EXPECT_EQ(complaint([] { parsedWith("brokr", ""); }), "there is no setting \"brokr\"");
}

class RemoteConfigFileTest : public testing::Test {
 protected:
  [[nodiscard]] fs::path write(const std::string& content,
                               fs::perms permissions = fs::perms::owner_read) const {
    fs::path file = folder.write("remote.json", content);
    fs::permissions(file, permissions);
    return file;
  }

  TemporaryFolder folder;
};

TEST_F(RemoteConfigFileTest, IsReadWhenItIsThere) {
  EXPECT_FALSE(readRemoteConfig(folder.path("remote.json")));
  const auto config = readRemoteConfig(write(goodSettings.dump()));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->broker.host, "broker.example");
  EXPECT_EQ(config->page, "https://page.example/");
}

TEST_F(RemoteConfigFileTest, IsForTheUsersEyesOnly) {
  for (const auto others :
       {fs::perms::group_read, fs::perms::others_read, fs::perms::others_write}) {
    const auto file = write(goodSettings.dump(), fs::perms::owner_read | others);
    EXPECT_EQ(complaint([&] { (void)readRemoteConfig(file); }),
              "only you may be able to read and write it; say: chmod 600 " + file.string());
  }
}

TEST_F(RemoteConfigFileTest, IsNamedInComplaints) {
  const auto file = write("{");
  EXPECT_EQ(complaint([&] { (void)readRemoteConfig(file); }),
            file.string() + ": it has to be a JSON object, {\"broker\": ..., \"page\": ...}");
}

TEST(RemoteConfigEnvironment, CountsInThePlaceOfTheFile) {
  setenv("QUORVIN_REMOTE_BROKER", "mqtt://127.0.0.1:2883", 1);
  setenv("QUORVIN_REMOTE_PAGE", "http://localhost:8080/", 1);
  setenv("QUORVIN_REMOTE_CA_FILE", "/etc/ca.pem", 1);
  const auto config = readRemoteConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->broker.port, 2883);
  EXPECT_EQ(config->page, "http://localhost:8080/");
  EXPECT_EQ(config->caFile, "/etc/ca.pem");
  unsetenv("QUORVIN_REMOTE_PAGE");
  EXPECT_EQ(complaint([] { (void)readRemoteConfig(); }),
            "QUORVIN_REMOTE_...: \"broker\" and \"page\" have to be there");
  unsetenv("QUORVIN_REMOTE_BROKER");
  unsetenv("QUORVIN_REMOTE_CA_FILE");
}

}  // namespace
}  // namespace quorvin::webui
