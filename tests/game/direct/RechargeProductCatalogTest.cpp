/*
 * Checks how a catalogue of products is read from JSON, validated, ordered and searched.
 * FromResource parses the text and then applies the rules; a fault at either stage leaves a
 * catalogue without products that carries only its error text. Small helpers build the JSON: Entry
 * makes one valid product, Set changes one of its members, and Catalogue wraps the entries. A
 * valid catalogue offers enabled products by type and slot, while lookup by product id also finds
 * disabled ones. The last test reads the shipped catalogue instead of a built one.
 */
#include "game/direct/RechargeProductCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace game {
namespace {

// The first member is the text and the second the reason it could not be read, which is empty here
// because the text is present.
engine::TextResource Text(std::string text) { return engine::TextResource{std::move(text), ""}; }

// One complete, enabled catalogue entry for normal slot 1.
std::string Entry(const std::string& key, const std::string& productId) {
  // Key and product id are pasted in without escaping, so a caller can pass a JSON escape: "\\t"
  // in the source reaches the reader as a tab.
  return "{\"Key\":\"" + key + "\",\"RechargeType\":0,\"SlotId\":1,\"ProductId\":\"" + productId +
         "\",\"ProductKind\":0,\"RewardKey\":\"coins\",\"Enabled\":true,\"SortOrder\":0,\"FallbackPriceSlot\":1}";
}

// The entry with one member's value replaced (the reader refuses a member named twice).
std::string Set(const std::string& entry, const std::string& member, const std::string& value) {
  // The opening quote is part of the search, so "Key" does not match the end of "RewardKey".
  const std::string name = "\"" + member + "\":";
  const auto start = entry.find(name);
  // The old value ends at the next comma or closing brace, which holds for the numbers, booleans
  // and plain strings of Entry. The brace is needed for FallbackPriceSlot, the last member.
  const auto end = entry.find_first_of(",}", start + name.size());
  return entry.substr(0, start) + name + value + entry.substr(end);
}

std::string Catalogue(const std::string& entries) { return "{\"products\":[" + entries + "]}"; }

// The error is the whole expected text, compared exactly, and the name only marks the failing case
// in the output.
struct RefusalCase {
  const char* name;
  std::string text;
  std::string error;
};

TEST(RechargeProductCatalogTest, EveryRuleRefusesTheWholeCatalogueWithItsText) {
  // The index counts from 0 in document order, so a fault in the third entry ends in "2.".
  const std::string incomplete = "RechargeProductCatalog contains an incomplete product definition at index ";
  const std::string duplicate = "RechargeProductCatalog contains duplicate Key or ProductId values.";
  // Entries are checked one after another, each for completeness and for repeats. With keys a, a,
  // blank the repeat at index 1 is reported; with a, blank, a the blank at index 1 is. The check
  // for an enabled product comes last, as it needs all entries.
  const RefusalCase cases[] = {
      {"no products member", "{}", "RechargeProductCatalog does not contain any products."},
      {"null products", "{\"products\":null}", "RechargeProductCatalog does not contain any products."},
      {"empty products", Catalogue(""), "RechargeProductCatalog does not contain any products."},
      {"fallback slot 0 at index 2",
       Catalogue(Entry("a", "p.a") + "," + Entry("b", "p.b") + "," + Set(Entry("c", "p.c"), "FallbackPriceSlot", "0")),
       incomplete + "2."},
      {"missing entry", Catalogue(Entry("a", "p.a") + ",null"), incomplete + "1."},
      {"blank key", Catalogue(Entry("  ", "p.a")), incomplete + "0."},
      {"slot 0", Catalogue(Set(Entry("a", "p.a"), "SlotId", "0")), incomplete + "0."},
      {"negative slot", Catalogue(Set(Entry("a", "p.a"), "SlotId", "-3")), incomplete + "0."},
      {"blank product id", Catalogue(Entry("a", "\\t")), incomplete + "0."},
      {"blank reward key", Catalogue(Set(Entry("a", "p.a"), "RewardKey", "\"\"")), incomplete + "0."},
      {"undefined product kind", Catalogue(Set(Entry("a", "p.a"), "ProductKind", "2")), incomplete + "0."},
      {"member left out", "{\"products\":[{\"Key\":\"a\",\"ProductId\":\"p.a\"}]}", incomplete + "0."},
      {"shared product id", Catalogue(Entry("a", "p.same") + "," + Entry("b", "p.same")), duplicate},
      {"shared key", Catalogue(Entry("a", "p.a") + "," + Entry("a", "p.b")), duplicate},
      // Ordinal: ids differing in case are different products.
      {"none enabled", Catalogue(Set(Entry("a", "p.a"), "Enabled", "false") + "," +
                                 Set(Entry("A", "P.A"), "Enabled", "false")),
       "RechargeProductCatalog does not contain an enabled product."},
      // The first fault in document order decides.
      {"duplicate first", Catalogue(Entry("a", "p.a") + "," + Entry("a", "p.b") + "," + Entry("", "p.c")), duplicate},
      {"incomplete first", Catalogue(Entry("a", "p.a") + "," + Entry("", "p.b") + "," + Entry("a", "p.c")),
       incomplete + "1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto catalogue = RechargeProductCatalog::FromResource(Text(c.text));
    EXPECT_FALSE(catalogue.IsValid());
    EXPECT_EQ(catalogue.LoadError(), c.error);
    EXPECT_TRUE(catalogue.AllProducts().empty());
    EXPECT_FALSE(catalogue.GetProduct(RechargeType::Normal, 1));
    // Most cases with several entries begin with a sound "p.a", and even that one must not be
    // found once another entry is refused.
    EXPECT_FALSE(catalogue.FindHistoricalProduct("p.a"));
  }
}

TEST(RechargeProductCatalogTest, RuleFaultsAreOnlyRecordedButUnreadableTextsAreLogged) {
  engine::log::Capture log;
  (void)RechargeProductCatalog::FromResource(Text(Catalogue(Entry("a", "p") + "," + Entry("b", "p"))));
  // A broken rule shows up only in LoadError, so a caller that wants it in the log has to write it
  // there.
  EXPECT_TRUE(log.Lines().empty());

  // Covers a text cut short, wrong types at each level, a string where a number belongs and a
  // member named twice. 4294967297 is 2^32 + 1: cut to 32 bits it would pass as slot 1, so it has
  // to be refused as out of range.
  const char* unreadable[] = {"{\"products\":[", "[]", "{\"products\":{}}", "{\"products\":[7]}",
                              "{\"products\":[{\"SlotId\":\"1\"}]}", "{\"products\":[{\"SlotId\":4294967297}]}",
                              "{\"products\":[],\"products\":[]}"};
  for (const char* text : unreadable) {
    SCOPED_TRACE(text);
    // Emptied for each text, so that a line found below comes from this text and not from an
    // earlier one.
    log.Clear();
    const auto catalogue = RechargeProductCatalog::FromResource(Text(text));
    // rfind with position 0 tests for a prefix only; what follows is the parser's own detail and
    // is left open.
    EXPECT_EQ(catalogue.LoadError().rfind("RechargeProductCatalog JSON parse failed: ", 0), 0u) << catalogue.LoadError();
    EXPECT_TRUE(catalogue.AllProducts().empty());
    EXPECT_TRUE(log.Contains(catalogue.LoadError()));
  }

  log.Clear();
  // A missing text is told apart from an empty one by nullopt. LoadError then gives a fixed
  // message, not the resource's own reason.
  const auto missing = RechargeProductCatalog::FromResource(engine::TextResource{std::nullopt, "no such file"});
  EXPECT_EQ(missing.LoadError(), "RechargeProductCatalog is missing at Resources/Config/RechargeProductCatalog.");
  // The log line puts the class name before the error, which itself begins with that name, hence
  // the repetition.
  EXPECT_TRUE(log.Contains("RechargeProductCatalog: RechargeProductCatalog is missing at Resources/Config/"));
}

TEST(RechargeProductCatalogTest, ProductsAreOrderedBySortOrderThenKeyAndOnlyEnabledOnesAreSold) {
  // Entries are given out of order on purpose. "offer" keeps sort order 0 and comes first, "zeta"
  // has 1, and "alpha" and "beta" share 2, so their keys decide. "old" also has 0 but is disabled
  // and left out of AllProducts.
  const auto catalogue = RechargeProductCatalog::FromResource(Text(Catalogue(
      Set(Entry("zeta", "p.zeta"), "SortOrder", "1") + "," + Set(Entry("beta", "p.beta"), "SortOrder", "2") + "," +
      Set(Entry("alpha", "p.alpha"), "SortOrder", "2") + "," +
      Set(Set(Entry("old", "p.old"), "Enabled", "false"), "SlotId", "3") + "," +
      Set(Entry("offer", "p.offer"), "RechargeType", "3"))));
  ASSERT_TRUE(catalogue.IsValid()) << catalogue.LoadError();

  std::vector<std::string> keys;
  for (const auto& product : catalogue.AllProducts()) keys.push_back(product.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"offer", "zeta", "alpha", "beta"}));

  // Slot 1 of the normal shop is held by three products; the first in order wins.
  ASSERT_TRUE(catalogue.GetProduct(RechargeType::Normal, 1));
  // "zeta" wins with sort order 1 against 2 for "alpha" and "beta", although "alpha" comes first
  // by key.
  EXPECT_EQ(catalogue.GetProduct(RechargeType::Normal, 1)->Key, "zeta");
  ASSERT_TRUE(catalogue.GetProduct(RechargeType::SpecialOffer, 1));
  EXPECT_EQ(catalogue.GetProduct(RechargeType::SpecialOffer, 1)->Key, "offer");

  // A disabled product is not sold, but a purchase of it is still recognised.
  EXPECT_FALSE(catalogue.GetProduct(RechargeType::Normal, 3));
  // Found by product id although it is disabled; the caller can tell from its Enabled flag.
  const auto old = catalogue.FindHistoricalProduct("p.old");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->Key, "old");
  EXPECT_FALSE(old->Enabled);
  // Product ids are compared exactly, so other letter case means another id.
  EXPECT_FALSE(catalogue.FindHistoricalProduct("P.OLD"));
}

TEST(RechargeProductCatalogTest, TheShippedCatalogueSellsEachOfTheShopsEightSlotsUnderItsOwnId) {
  const auto& catalogue = RechargeProductCatalog::Reload();
  ASSERT_TRUE(catalogue.IsValid()) << catalogue.LoadError();
  std::set<std::string> ids;
  for (int slot = 1; slot <= 8; ++slot) {
    SCOPED_TRACE(slot);
    const auto product = catalogue.GetProduct(RechargeType::Normal, slot);
    // Stops the test here, because the lines below read through the optional.
    ASSERT_TRUE(product);
    // Each shop slot must take its price from the tunable of the same number, or a label would
    // show another slot's price.
    EXPECT_EQ(product->FallbackPriceSlot, slot);
    EXPECT_EQ(product->ProductKind, RechargeProductKind::Consumable);
    ids.insert(product->ProductId);
  }
  // The set drops repeats, so eight ids mean that no two slots share a product.
  EXPECT_EQ(ids.size(), 8u);
  // Reload hands back the shared catalogue itself, not a copy, so the reference taken above is the
  // one Instance gives out.
  EXPECT_EQ(&RechargeProductCatalog::Instance(), &catalogue);
}

}  // namespace
}  // namespace game
