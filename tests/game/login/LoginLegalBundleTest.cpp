/*
 * Follows a legal bundle from JSON to stored consent: reading, normalising, looking up documents
 * and remembering acceptance. Normalising turns the older form with two named members into a
 * document list and fills in missing ids, checksums and the policy set id, while keeping the
 * values it is given. The consent store then compares that policy set id with the one saved in the
 * preferences. The expected checksums are fixed strings, so a change to the serialised form of a
 * document, even to the order of its fields, makes these tests fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/json/StrictJson.h"
#include "engine/storage/Preferences.h"
#include "game/server/LoginLegalBundle.h"
#include "game/login/LoginLegalConsentStore.h"
#include "game/login/LoginLegalDocuments.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

// Stops before normalising, so a test can see the older members as they were read.
LoginLegalBundleResponseData Read(const char* json) {
  LoginLegalBundleResponseData bundle;
  ReadData(engine::ReadObject(json), bundle);
  return bundle;
}

LoginLegalBundleResponseData Normalized(const char* json) {
  LoginLegalBundleResponseData bundle = Read(json);
  NormalizeLoginLegalBundle(bundle);
  return bundle;
}

// Expected checksums are the MD5 of the compact JSON written out by hand below, taken
// with an independent tool.
// {"document_type":"terms_of_service","raw_text":"Hello","blocks":null}
constexpr const char* kTermsHelloChecksum = "e9c40dc7094d9f0eb3048073ab0d4c02";
// {"document_type":"privacy_policy","raw_text":null,"blocks":[{"type":"paragraph","level":0,
// "ordered":false,"text":"Hi","runs":[{"text":"x","bold":true,"italic":false,"underline":false,
// "link":null}],"items":null}]}
constexpr const char* kPrivacyBlocksChecksum = "052db06876815724429f682cd51b6ff5";

// With no type, id or checksum given, the member's name supplies both type and id, and the terms
// come first in the list.
TEST(LoginLegalBundleTest, TheOlderFormBecomesADocumentListWithDerivedIdentitiesChecksumsAndPolicySet) {
  const auto bundle = Normalized(R"({
    "terms_of_service": {"raw_text": "Hello"},
    "privacy_policy": {"blocks": [{"type": "paragraph", "text": "Hi", "runs": [{"text": "x", "bold": true}]}]}
  })");
  ASSERT_EQ(bundle.documents.size(), 2u);
  EXPECT_EQ(bundle.documents[0].document_type, "terms_of_service");
  EXPECT_EQ(bundle.documents[0].document_id, "terms_of_service");
  EXPECT_EQ(bundle.documents[0].checksum, kTermsHelloChecksum);
  EXPECT_EQ(bundle.documents[1].document_type, "privacy_policy");
  // The hashed JSON spells out fields the input leaves out, such as level 0 and a null link, so
  // adding a serialised field to blocks or runs would change this value.
  EXPECT_EQ(bundle.documents[1].checksum, kPrivacyBlocksChecksum);
  EXPECT_EQ(bundle.policy_set_id, "compat_bbb05cd0d1efad1f8a0ee50617f732ca");
}

TEST(LoginLegalBundleTest, GivenValuesAreKeptAndOnlyTheMissingOnesDerived) {
  const auto bundle = Normalized(R"({
    "documents": [
      {"document_type": "terms_of_service", "document_id": "tos-7", "checksum": "given", "raw_text": "Hello"},
      {"document_type": "privacy_policy", "checksum": "",
       "blocks": [{"type": "paragraph", "text": "Hi", "runs": [{"text": "x", "bold": true}]}]},
      {"document_id": "", "document_type": ""}
    ],
    "terms_of_service": {"raw_text": "ignored while a list is given"}
  })");
  // Three documents, not four: the older member is ignored once a list is given.
  ASSERT_EQ(bundle.documents.size(), 3u);
  EXPECT_EQ(bundle.documents[0].document_id, "tos-7");
  // A given checksum is kept as it is, without being compared with the content.
  EXPECT_EQ(bundle.documents[0].checksum, "given");
  EXPECT_EQ(bundle.documents[1].document_id, "privacy_policy");
  // An empty checksum counts as missing and is derived, giving the same value as for the same
  // document in the older form.
  EXPECT_EQ(bundle.documents[1].checksum, kPrivacyBlocksChecksum);
  // With neither id nor type to go by, the id is built from the zero-based position, here 2.
  EXPECT_EQ(bundle.documents[2].document_id, "legal_document_2");
  // {"document_type":"","raw_text":null,"blocks":null}
  EXPECT_EQ(bundle.documents[2].checksum, "b4cc706bfc90c53eac07173e8afc121f");
  const auto given = Normalized(R"({"policy_set_id": "set-9", "documents": [{"document_type": "x"}]})");
  EXPECT_EQ(given.policy_set_id, "set-9");
}

TEST(LoginLegalBundleTest, AChangedDocumentChangesTheDerivedPolicySet) {
  const auto first = Normalized(R"({"terms_of_service": {"raw_text": "Hello"}})");
  const auto second = Normalized(R"({"terms_of_service": {"raw_text": "Hello again"}})");
  // Consent is tied to the policy set id, so a changed text has to give a new id for the user to
  // be asked again.
  EXPECT_NE(first.policy_set_id, second.policy_set_id);
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(first.policy_set_id.rfind("compat_", 0), 0u);
}

TEST(LoginLegalBundleTest, ABundleWithoutDocumentsGetsAnEmptyPolicySetAndNoneStaysNone) {
  // The list may be absent, empty or null; all three must end the same way.
  for (const char* json : {R"({})", R"({"documents": []})", R"({"documents": null, "terms_of_service": null})"}) {
    const auto bundle = Normalized(json);
    EXPECT_TRUE(bundle.documents.empty()) << json;
    // The id stays empty rather than becoming a "compat_" value, and the consent store never
    // treats an empty id as accepted.
    EXPECT_EQ(bundle.policy_set_id, "") << json;
    EXPECT_FALSE(HasAnyLegalDocument(&bundle)) << json;
  }
  EXPECT_FALSE(HasAnyLegalDocument(nullptr));
}

TEST(LoginLegalBundleTest, DocumentsAreFoundByTypeThenByPositionThenByTheOlderMember) {
  // The type is in capitals, yet the privacy lookup finds it. Position cannot explain that, since
  // privacy falls back to the second document and there is only one.
  const auto onlyPrivacy = Normalized(R"({"documents": [{"document_type": "PRIVACY_POLICY", "title": "P"}]})");
  // No document has the terms type, so the first one is taken. The lookups return pointers into
  // the bundle, which must therefore outlive them.
  EXPECT_EQ(FindTermsDocument(&onlyPrivacy), &onlyPrivacy.documents[0]);
  EXPECT_EQ(FindPrivacyDocument(&onlyPrivacy), &onlyPrivacy.documents[0]);

  const auto onlyTerms = Normalized(R"({"terms_of_service": {"title": "T"}})");
  EXPECT_EQ(FindTermsDocument(&onlyTerms), &onlyTerms.documents[0]);
  // There is no privacy type, no second document and no older privacy member, so nothing is left
  // to return.
  EXPECT_EQ(FindPrivacyDocument(&onlyTerms), nullptr);

  const auto reversed = Normalized(R"({"documents": [{"document_type": "privacy_policy"},
                                                     {"document_type": "terms_of_service"}]})");
  // The type is tried before the position, so a reversed list still gives the right documents.
  EXPECT_EQ(FindTermsDocument(&reversed), &reversed.documents[1]);
  EXPECT_EQ(FindPrivacyDocument(&reversed), &reversed.documents[0]);

  const auto untyped = Normalized(R"({"documents": [{"title": "A"}, {"title": "B"}]})");
  EXPECT_EQ(FindTermsDocument(&untyped), &untyped.documents[0]);
  EXPECT_EQ(FindPrivacyDocument(&untyped), &untyped.documents[1]);

  // Before normalisation the older member is the last resort.
  const auto older = Read(R"({"privacy_policy": {"title": "P"}})");
  // Stops the test here on null, because the next line reads through the pointer.
  ASSERT_NE(FindPrivacyDocument(&older), nullptr);
  EXPECT_EQ(FindPrivacyDocument(&older)->title, "P");
}

class LoginLegalConsentStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { prefs = std::make_unique<engine::Preferences>(folder / "preferences.json"); }
  // Only the id is filled in, as acceptance is decided by nothing else in these tests.
  static LoginLegalBundleResponseData WithId(const char* id) {
    LoginLegalBundleResponseData bundle;
    bundle.policy_set_id = id;
    return bundle;
  }
  // Declared before prefs so that it is destroyed after it, and the store never outlives its
  // folder.
  testing_support::TemporaryFolder folder;
  std::unique_ptr<engine::Preferences> prefs;
};

TEST_F(LoginLegalConsentStoreTest, ConsentIsTiedToThePolicySetAndSurvivesARestart) {
  const auto current = WithId("set-2");
  const auto next = WithId("set-3");
  EXPECT_FALSE(LoginLegalConsentStore::IsAccepted(&current, *prefs));
  LoginLegalConsentStore::SetAccepted(&current, true, *prefs);
  EXPECT_TRUE(LoginLegalConsentStore::IsAccepted(&current, *prefs));
  EXPECT_FALSE(LoginLegalConsentStore::IsAccepted(&next, *prefs));

  // The new store is constructed before the assignment destroys the old one, so the consent cannot
  // depend on being written by the old store's destructor.
  prefs = std::make_unique<engine::Preferences>(folder / "preferences.json");
  EXPECT_TRUE(LoginLegalConsentStore::IsAccepted(&current, *prefs));
  EXPECT_EQ(prefs->GetString(LoginLegalConsentStore::AcceptedPolicySetIdKey), "set-2");

  // Withdrawing another set's consent leaves this one alone; withdrawing this one deletes it.
  LoginLegalConsentStore::SetAccepted(&next, false, *prefs);
  EXPECT_TRUE(LoginLegalConsentStore::IsAccepted(&current, *prefs));
  LoginLegalConsentStore::SetAccepted(&current, false, *prefs);
  // Withdrawal removes the key itself rather than saving an empty value.
  EXPECT_FALSE(prefs->HasKey(LoginLegalConsentStore::AcceptedPolicySetIdKey));
}

TEST_F(LoginLegalConsentStoreTest, ABundleWithoutAnIdIsNeverAcceptedAndChangesNothing) {
  const auto empty = WithId("");
  // An empty value is planted so that the stored id equals the bundle's; a bare comparison would
  // then report consent.
  prefs->SetString(LoginLegalConsentStore::AcceptedPolicySetIdKey, "");
  EXPECT_FALSE(LoginLegalConsentStore::IsAccepted(&empty, *prefs));
  LoginLegalConsentStore::SetAccepted(&empty, false, *prefs);
  // Withdrawing with an empty id must not delete the key, even though the two values match.
  EXPECT_TRUE(prefs->HasKey(LoginLegalConsentStore::AcceptedPolicySetIdKey));
  LoginLegalConsentStore::SetAccepted(&empty, true, *prefs);
  EXPECT_EQ(prefs->GetString(LoginLegalConsentStore::AcceptedPolicySetIdKey), "");
  EXPECT_FALSE(LoginLegalConsentStore::IsAccepted(nullptr, *prefs));
}

}  // namespace
}  // namespace game
