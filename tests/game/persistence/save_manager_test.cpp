// Tests of the save system: the blob codec, loading a city world, the tag resets, damaged saves,
// the replace window, the single commit of blob and clock, and the cloud adoption.
#include "game/persistence/save_manager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/serial/base64.h"
#include "engine/serial/binary_codec.h"
#include "game/persistence/saveable_objects.h"
#include "game/persistence/zeb_time.h"
#include "support/frame_stepper.h"
#include "support/program.h"

namespace game {
namespace {

namespace serial = engine::serial;
using engine::DateTime;
using SaveObject = SaveManager::SaveObject;
using Records = std::vector<SaveObject>;

// ---- tiny managers with one property of every kind ----

struct HouseRec {
    // The field names used in ToRecord and FromRecord are the stored format; a name changed in one
    // of them would make the record unreadable by the other.
    int32_t Key = 0;
    bool Built = false;
    double People = 0;
    int32_t BuildingId = -1;
    // The type name goes into each record and into the list that holds them, where a reader can
    // tell this shape from another one.
    static constexpr const char* kSaveType = "HouseSave";
    serial::Record ToRecord() const {
        return {kSaveType, {{"Key", Key}, {"Built", Built}, {"People", People}, {"BuildingId", BuildingId}}};
    }
    static std::optional<HouseRec> FromRecord(const serial::Record& r, std::string& error) {
        RecordFields f(r);
        HouseRec h;
        // The chain stops at the first field that does not fit, so the error names that field, as
        // in "HouseSave.Built: expected a boolean".
        if (f.Int("Key", h.Key) && f.Bool("Built", h.Built) && f.Double("People", h.People) && f.Int("BuildingId", h.BuildingId))
            return h;
        error = f.error();
        // An empty result lets the list loader drop this one item and go on with the others.
        return std::nullopt;
    }
    bool operator==(const HouseRec&) const = default;
};

struct BuildingRec {
    int32_t Key = 0;
    bool Value = false;
    int32_t BuildingId = -1;
    // Differs from the type "KeyBoolPair" of older saves, which the tests below load into this
    // same struct.
    static constexpr const char* kSaveType = "BuildingObjectSave";
    serial::Record ToRecord() const { return {kSaveType, {{"Key", Key}, {"Value", Value}, {"BuildingId", BuildingId}}}; }
    // Reads the current shape with its three fields. The older pairs have no BuildingId, so this
    // chain would refuse them; their upgrade happens before or outside it.
    static std::optional<BuildingRec> FromRecord(const serial::Record& r, std::string& error) {
        RecordFields f(r);
        BuildingRec b;
        if (f.Int("Key", b.Key) && f.Bool("Value", b.Value) && f.Int("BuildingId", b.BuildingId)) return b;
        error = f.error();
        return std::nullopt;
    }
    bool operator==(const BuildingRec&) const = default;
};

// A single record used as one property, with a date inside; the other two record types are stored
// as lists.
struct BoostRec {
    DateTime EndTime;
    bool Active = false;
    static constexpr const char* kSaveType = "AdMultiplierSave";
    serial::Record ToRecord() const { return {kSaveType, {{"EndTime", EndTime}, {"Active", Active}}}; }
    static std::optional<BoostRec> FromRecord(const serial::Record& r, std::string& error) {
        RecordFields f(r);
        BoostRec b;
        if (f.Date("EndTime", b.EndTime) && f.Bool("Active", b.Active)) return b;
        error = f.error();
        return std::nullopt;
    }
    bool operator==(const BoostRec&) const = default;
};

// The OnSaveLoaded calls, in order, over a test.
std::vector<std::string>& Journal() {
    // Lives as long as the process, beyond the worlds that write to it, so the fixture empties it
    // before each test.
    static std::vector<std::string> journal;
    return journal;
}

class CityChoice : public engine::Component, public ISaveProperties, public ISaveable {
public:
    int32_t CurrentCityID = 0;
    double PrestigeEarnings = 0;
    std::vector<SaveProperty> SaveProperties() override {
        // Each property ties a stored name and a tag to the member itself, so loading writes
        // straight into it. The order given here is the order in the blob, which a test below
        // compares.
        return {SaveInt("CurrentCityID", SAVE_PRESTIGE, CurrentCityID), SaveDouble("PrestigeEarnings", SAVE_PRESTIGE, PrestigeEarnings)};
    }
    void OnSaveLoaded() override { Journal().push_back("CityChoice"); }
};

class Keepsakes : public engine::Component, public ISaveProperties, public ISaveable {
public:
    double LifetimeEarnigns = 0;
    int32_t Gold = 0;
    bool Rated = false;
    DateTime LastRewardCollectedTime;
    BoostRec AdBoostSave;
    // Covers the permanent tag with one property of each plain kind. The record goes through a
    // getter and a setter instead of a reference, because it is converted on its way to and from
    // the blob; both capture this component.
    std::vector<SaveProperty> SaveProperties() override {
        return {SaveDouble("LifetimeEarnigns", SAVE_PERMANENT, LifetimeEarnigns), SaveInt("Gold", SAVE_PERMANENT, Gold),
                SaveBool("Rated", SAVE_PERMANENT, Rated),
                SaveDateTime("LastRewardCollectedTime", SAVE_PERMANENT, LastRewardCollectedTime),
                SaveRecordValue<BoostRec>("AdBoostSave", SAVE_PERMANENT, [this] { return AdBoostSave; },
                                          [this](BoostRec b) { AdBoostSave = b; })};
    }
    void OnSaveLoaded() override { Journal().push_back("Keepsakes"); }
};

class CityState : public engine::Component, public ISaveProperties, public ISaveable {
public:
    double Money = 0;
    std::vector<HouseRec> HousesSave;
    std::vector<BuildingRec> BusinessesSave;
    std::vector<BuildingRec> VehiclesSave;
    // Everything here carries the city tag, so both resets drop it. The two BuildingRec lists are
    // there for the upgrade of older saves.
    std::vector<SaveProperty> SaveProperties() override {
        return {SaveDouble("Money", SAVE_CITY, Money),
                SaveRecordList<HouseRec>("HousesSave", SAVE_CITY, [this] { return HousesSave; },
                                         [this](std::vector<HouseRec> v) { HousesSave = std::move(v); }),
                SaveRecordList<BuildingRec>("BusinessesSave", SAVE_CITY, [this] { return BusinessesSave; },
                                            [this](std::vector<BuildingRec> v) { BusinessesSave = std::move(v); }),
                SaveRecordList<BuildingRec>("VehiclesSave", SAVE_CITY, [this] { return VehiclesSave; },
                                            [this](std::vector<BuildingRec> v) { VehiclesSave = std::move(v); })};
    }
    void OnSaveLoaded() override { Journal().push_back("CityState"); }
};

// The order in which BuildWorld adds the managers: the root's own first, then its children.
const std::vector<std::string> kAllLoaded = {"CityChoice", "Keepsakes", "CityState"};
// The names grouped by tag, because the resets choose records by tag. Together the three sets are
// the 11 names of a complete save, so a property added to a manager above needs its name here too.
const std::set<std::string> kCityNames = {"Money", "HousesSave", "BusinessesSave", "VehiclesSave"};
const std::set<std::string> kPrestigeNames = {"CurrentCityID", "PrestigeEarnings"};
const std::set<std::string> kPermanentNames = {"LifetimeEarnigns", "Gold", "Rated", "LastRewardCollectedTime", "AdBoostSave"};

// The saveable root carries a manager itself; the others sit on its children.
void BuildWorld(engine::SceneObject& root) {
    // Marks the root whose managers are saved and loaded. One manager sits on the root and two on
    // children, so the search has to cover both places.
    root.AddComponent<SaveableObjects>();
    root.AddComponent<CityChoice>();
    root.CreateChild("Economy").AddComponent<Keepsakes>();
    root.CreateChild("City").AddComponent<CityState>();
}

// A memory store that remembers which keys each successful commit carried.
class CountingStore : public engine::MemoryPrefsStore {
public:
    using MemoryPrefsStore::MemoryPrefsStore;
    // One set of keys for each commit. Tests use it to prove that several keys went out together
    // rather than one after another.
    std::vector<std::set<std::string>> commits;

protected:
    bool Commit(const std::vector<engine::PrefsChange>& changes, std::string& error) override {
        // A failed commit is handed on and not recorded, so the counts below speak of data that
        // really reached the store.
        if (!MemoryPrefsStore::Commit(changes, error)) return false;
        std::set<std::string> keys;
        // Clearing the whole store carries no key of its own and is noted as "*".
        for (const auto& c : changes) keys.insert(c.kind == engine::PrefsChange::Kind::DeleteAll ? "*" : c.key);
        commits.push_back(std::move(keys));
        return true;
    }
};

SaveObject Obj(std::string name, serial::Value data, std::string tag) { return {std::move(name), std::move(data), std::move(tag)}; }

// The text exactly as it is stored: the binary blob in Base64. Equal texts therefore mean equal
// bytes, which lets tests compare whole saves as strings.
std::string Text(const Records& list) { return serial::Base64Encode(SaveManager::SaveToBytes(list)); }

std::set<std::string> Names(const Records& list) {
    std::set<std::string> out;
    for (const auto& o : list) out.insert(o.Name);
    return out;
}

std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Points into the list passed in, so the result is good while that list lives; with a temporary
// list it must be used within the same expression. A missing name gives null, which the tests that
// dereference at once rely on not happening.
const serial::Value* Find(const Records& list, const std::string& name) {
    for (const auto& o : list)
        if (o.Name == name) return &o.Data;
    return nullptr;
}

// For comparing doubles where == is no help: -0.0 equals 0.0, and NaN does not equal itself.
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

// A stored blob of a previous run: city 2 with some money, houses and permanent values.
Records PreviousRun(int32_t city = 2, double money = 1234.5) {
    // Holds 6 of the 11 names, so loading it also shows that properties without a record keep
    // their defaults. The city and the money can be chosen to tell one save from another.
    return {Obj("CurrentCityID", city, SAVE_PRESTIGE),
            Obj("PrestigeEarnings", 50.0, SAVE_PRESTIGE),
            Obj("Money", money, SAVE_CITY),
            Obj("HousesSave", RecordListToValue<HouseRec>({{1, true, 12.0, 7}}), SAVE_CITY),
            Obj("Gold", int32_t{40}, SAVE_PERMANENT),
            Obj("LifetimeEarnigns", 9e9, SAVE_PERMANENT)};
}

class SaveManagerTest : public testing::Test {
protected:
    static constexpr int kBoot = 0;
    static constexpr int kCity = 4;
    static constexpr int kOther = 3;

    // Clears just the journal; starting the game is left to Boot, because many tests put a stored
    // save in place first.
    void SetUp() override { Journal().clear(); }
    void TearDown() override {
        // The world is shut down while its store is still in place; after that the counting store
        // is replaced. The two static settings would otherwise reach the next test, and the
        // handler may hold references to locals of the test that set it.
        engine::Runtime::Shutdown();
        engine::Prefs::UseMemory();
        SaveManager::BalancingTesterPresent = false;
        SaveManager::RequestCityChange = nullptr;
    }

    // A launch of the game over what the previous runs committed: the boot scene (save manager and,
    // unless told otherwise, the game clock) is loaded and awake.
    void Boot(bool withClock = true) {
        // Ends the previous run. What survives into the next one is `backing`; changes that were
        // queued but not committed stay behind with the old store.
        engine::Runtime::Shutdown();
        auto store = std::make_unique<CountingStore>(backing);
        // Taken before the move, because Prefs owns the store afterwards. The pointer is good
        // until the next Boot, which also starts an empty commit list, so counts begin at 0 with
        // each launch.
        store_ = store.get();
        engine::Prefs::Use(std::move(store));
        engine::SceneManager::Register(kBoot, "Boot", [withClock](engine::Scene& s) {
            engine::SceneObject& o = s.CreateObject("SaveManager");
            o.AddComponent<SaveManager>();
            if (withClock) o.AddComponent<ZEBTime>();
            // The city is loaded in Single mode, which replaces the scenes before it; this keeps
            // the save manager and the clock alive across that.
            engine::DontDestroyOnLoad(o);
        });
        engine::SceneManager::Register(kCity, "City", [](engine::Scene& s) { BuildWorld(s.CreateObject("Saveable")); });
        engine::SceneManager::Register(kOther, "Interface", [](engine::Scene& s) { s.CreateObject("Hud"); });
        engine::SceneManager::LoadScene(kBoot, engine::LoadMode::Single);
        // ASSERT in a helper leaves just the helper, so the test that called it would still go on.
        ASSERT_NE(SaveManager::Instance, nullptr);
    }
    // A fresh city world, loaded as the game loads one, and its first frame.
    void LoadCity() {
        // Replaces the current world by a new one with default values. References taken from
        // live() before this call point to destroyed objects.
        engine::SceneManager::LoadScene(kCity, engine::LoadMode::Single);
        stepper.Frame();
    }

    // Looked up on each call, because each Boot creates a new manager.
    SaveManager& save() { return *SaveManager::Instance; }
    template <class T>
    T& live() { return *engine::FindObjectOfType<T>(); }

    // What the store committed (what a next launch would read).
    void Seed(const std::string& key, const std::string& text) { (*backing)[key] = text; }
    bool Committed(const std::string& key) const { return backing->contains(key); }
    // Throws when the key is absent or holds no string, so a test that expects a missing key asks
    // Committed instead.
    std::string CommittedText(const std::string& key) const { return std::get<std::string>(backing->at(key)); }
    // Decodes what was committed and reports a failure as a test error. It then goes on with an
    // empty list, so a broken blob gives a failed check rather than an access to nothing.
    Records CommittedRecords(const std::string& key = SaveManager::SAVE_KEY) const {
        auto bytes = serial::Base64Decode(CommittedText(key));
        EXPECT_TRUE(bytes);
        std::string error;
        auto list = SaveManager::LoadFromBytes(bytes.value_or(std::vector<uint8_t>{}), &error);
        EXPECT_TRUE(list) << error;
        return list.value_or(Records{});
    }
    // Commits that wrote the blob.
    int SaveCommits() const {
        int n = 0;
        // The clock can commit its own key apart from a save, so commits without the blob must not
        // count. A bool adds as 0 or 1.
        for (const auto& keys : store_->commits) n += keys.contains(SaveManager::SAVE_KEY);
        return n;
    }

    testing_support::FrameStepper stepper;
    // Shared by the stores of successive launches, which makes it the device's storage in these
    // tests.
    engine::MemoryPrefsStore::Backing backing = std::make_shared<engine::PrefsMap>();
    CountingStore* store_ = nullptr;
    engine::LogCapture log;
};

// ---- the blob codec ----

TEST(SaveBlob, KeepsEveryValueTypeExactly) {
    // A NaN with extra bits set. Text or a canonical NaN would lose them, so it proves that the
    // codec carries the raw 64 bits.
    const double nanWithPayload = std::bit_cast<double>(uint64_t{0x7ff8000000000123});
    const Records list = {
        Obj("Nan", nanWithPayload, SAVE_CITY),
        Obj("NegZero", -0.0, SAVE_CITY),
        Obj("Inf", std::numeric_limits<double>::infinity(), SAVE_CITY),
        Obj("Tiny", std::numeric_limits<double>::denorm_min(), SAVE_CITY),
        Obj("IntMin", std::numeric_limits<int32_t>::min(), SAVE_PRESTIGE),
        Obj("IntMax", std::numeric_limits<int32_t>::max(), SAVE_PRESTIGE),
        Obj("Flag", true, SAVE_PERMANENT),
        Obj("Latest", DateTime(DateTime::kMaxTicks), SAVE_PERMANENT),
        Obj("OneTick", DateTime(int64_t{638'000'000'000'000'001}), SAVE_PERMANENT),
        Obj("Missing", serial::Value(), SAVE_PERMANENT),
        Obj("EmptyHouses", serial::List{"HouseSave", {}}, SAVE_CITY),
        Obj("Houses", RecordListToValue<HouseRec>({{3, true, 2.5, 9}, {4, false, 0.0, -1}}), SAVE_CITY),
        Obj("Boost", BoostRec{DateTime(2026, 12, 23, 4, 23, 28), true}.ToRecord(), "SomeFutureTag"),
        Obj("", std::string("text"), ""),
    };
    const std::vector<uint8_t> bytes = SaveManager::SaveToBytes(list);
    std::string error;
    const auto back = SaveManager::LoadFromBytes(bytes, &error);
    ASSERT_TRUE(back) << error;
    // ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(back->size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ((*back)[i].Name, list[i].Name);
        EXPECT_EQ((*back)[i].Tag, list[i].Tag);
        EXPECT_TRUE((*back)[i].Data == list[i].Data) << list[i].Name;  // doubles bit for bit
    }
    // Checked on the raw bits as well, since the comparison in the loop depends on how Value
    // compares a NaN.
    EXPECT_EQ(Bits(*(*back)[0].Data.get<double>()), Bits(nanWithPayload));
    EXPECT_FALSE((*back)[9].Data == (*back)[10].Data);  // a missing value is not an empty list
    // Writing the loaded list again gives the same bytes. Tests that compare stored texts depend
    // on this.
    EXPECT_EQ(SaveManager::SaveToBytes(*back), bytes);
}

TEST(SaveBlob, AcceptsOnlyAListOfSaveObjectRecords) {
    using serial::List;
    using serial::Record;
    // Builds records below the level of SaveObject. The blobs made from them have a correct header
    // and checksum and a wrong shape, so they get past the codec's checks and reach those of the
    // save manager.
    auto item = [](std::vector<std::pair<std::string, serial::Value>> fields, std::string type = "SaveObject") {
        return serial::Value(Record{std::move(type), std::move(fields)});
    };
    auto blob = [](serial::Value v) { return serial::Encode(v); };
    std::vector<uint8_t> damaged = SaveManager::SaveToBytes(PreviousRun());
    // One bit near the end is flipped; the length stays right, so the checksum has to find it.
    damaged[damaged.size() - 3] ^= 0x40;
    std::vector<uint8_t> trailing = SaveManager::SaveToBytes(PreviousRun());
    trailing.push_back(0);

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // A fragment of the expected message. It shows that a case fails for its own reason and
        // not at some earlier check.
        const char* reason;
    } cases[] = {
        {"empty", {}, "truncated header"},
        {"not a blob", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}, "bad magic"},
        {"damaged byte", damaged, "CRC"},
        {"trailing byte", trailing, "trailing"},
        {"one record", blob(item({{"Name", "Money"}, {"Data", 1.0}, {"Tag", "City"}})), "not a list"},
        {"list of houses", blob(List{"HouseSave", {}}), "not of SaveObject"},
        {"item not a record", blob(List{"SaveObject", {int32_t{3}}}), "item 0 is not a SaveObject"},
        {"item of another type", blob(List{"SaveObject", {item({{"Name", "M"}, {"Data", 1.0}, {"Tag", "City"}}, "Other")}}),
         "item 0 is not a SaveObject"},
        {"no Tag", blob(List{"SaveObject", {item({{"Name", "M"}, {"Data", 1.0}})}}), "exactly the fields"},
        {"extra field", blob(List{"SaveObject", {item({{"Name", "M"}, {"Data", 1.0}, {"Tag", "City"}, {"X", 1.0}})}}),
         "exactly the fields"},
        {"fields reordered", blob(List{"SaveObject", {item({{"Data", 1.0}, {"Name", "M"}, {"Tag", "City"}})}}),
         "exactly the fields"},
        {"Name not text", blob(List{"SaveObject", {item({{"Name", int32_t{1}}, {"Data", 1.0}, {"Tag", "City"}})}}),
         "Name is not a text"},
        {"Tag not text", blob(List{"SaveObject", {item({{"Name", "M"}, {"Data", 1.0}, {"Tag", true}})}}), "Tag is not a text"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SaveManager::LoadFromBytes(c.bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // The good shape with the empty list is accepted.
    EXPECT_TRUE(SaveManager::LoadFromBytes(blob(List{"SaveObject", {}})));
}

// ---- loading a world ----

TEST_F(SaveManagerTest, EveryValueComesBackIntoANewWorld) {
    Boot();
    LoadCity();
    EXPECT_TRUE(save().Loaded());
    EXPECT_EQ(Journal(), kAllLoaded);

    const DateTime when(int64_t{638'123'456'789'012'345});
    // The values are the extremes of their types, or ones that a detour through text or a narrower
    // type would change.
    live<CityState>().Money = std::numeric_limits<double>::max();
    live<CityState>().HousesSave = {{1, true, 3.5, 11}, {2, false, 0.0, -1}};
    live<CityState>().VehiclesSave = {{5, true, 0}};  // BusinessesSave stays an empty list
    live<CityChoice>().CurrentCityID = 3;
    // Negative zero equals zero under ==, which is why it is compared by its bits after the
    // reload.
    live<CityChoice>().PrestigeEarnings = -0.0;
    live<Keepsakes>().LifetimeEarnigns = std::numeric_limits<double>::denorm_min();
    live<Keepsakes>().Gold = std::numeric_limits<int32_t>::min();
    live<Keepsakes>().Rated = true;
    live<Keepsakes>().LastRewardCollectedTime = when;
    live<Keepsakes>().AdBoostSave = {when.AddHours(4), true};
    save().Save();

    // The blob holds the root's own manager first, then the children in order, properties in declaration order.
    std::vector<std::string> order;
    for (const auto& o : CommittedRecords()) order.push_back(o.Name);
    EXPECT_EQ(order, (std::vector<std::string>{"CurrentCityID", "PrestigeEarnings", "LifetimeEarnigns", "Gold", "Rated",
                                               "LastRewardCollectedTime", "AdBoostSave", "Money", "HousesSave",
                                               "BusinessesSave", "VehiclesSave"}));

    // Nothing in memory is carried over, so every value below was read from the committed blob.
    Boot();  // the next launch
    // Known before any city world exists, so that start-up can tell which city to open.
    EXPECT_EQ(save().CurrentCityAtLoad(), 3);
    LoadCity();
    EXPECT_EQ(live<CityState>().Money, std::numeric_limits<double>::max());
    EXPECT_EQ(live<CityState>().HousesSave, (std::vector<HouseRec>{{1, true, 3.5, 11}, {2, false, 0.0, -1}}));
    EXPECT_TRUE(live<CityState>().BusinessesSave.empty());
    EXPECT_EQ(live<CityState>().VehiclesSave, (std::vector<BuildingRec>{{5, true, 0}}));
    EXPECT_EQ(live<CityChoice>().CurrentCityID, 3);
    EXPECT_EQ(Bits(live<CityChoice>().PrestigeEarnings), Bits(-0.0));
    EXPECT_EQ(live<Keepsakes>().LifetimeEarnigns, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(live<Keepsakes>().Gold, std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(live<Keepsakes>().Rated);
    EXPECT_EQ(live<Keepsakes>().LastRewardCollectedTime, when);
    EXPECT_EQ(live<Keepsakes>().AdBoostSave, (BoostRec{when.AddHours(4), true}));
    // One load in each of the two launches; the log capture belongs to the test and spans both.
    EXPECT_EQ(log.count("SaveManager.Load"), 2u);
}

TEST_F(SaveManagerTest, SaveBeforeTheFirstLoadWritesNothingButSaveListDoes) {
    Seed(SaveManager::SAVE_KEY, Text(PreviousRun()));
    Boot();
    // The store holds a save, but no world has taken it in yet. Writing now would replace a good
    // save with nothing.
    ASSERT_FALSE(save().Loaded());
    save().Save();
    engine::Runtime::ApplicationPause(true);
    engine::Runtime::ApplicationQuit();
    // Passes the 30 s of the periodic save, which has to hold back in the same way as pause and
    // quit.
    stepper.RunFor(31);
    EXPECT_EQ(SaveCommits(), 0);
    EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), Text(PreviousRun()));

    const Records other = PreviousRun(5, 1.0);
    // A list passed in does not depend on a live world, so it is written even now.
    save().Save(other);
    EXPECT_EQ(SaveCommits(), 1);
    EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), Text(other));
    EXPECT_EQ(save().SaveData(), SaveManager::SaveToBytes(other));
}

TEST_F(SaveManagerTest, OldKeyBoolPairsOfStoresAndVehiclesLoadAsBuildingRecords) {
    // The older shape has just a key and a flag. The flag decides the missing building: true loads
    // as BuildingId 0, false as -1.
    auto pair = [](int32_t key, bool value) { return serial::Record{"KeyBoolPair", {{"Key", key}, {"Value", value}}}; };
    Seed(SaveManager::SAVE_KEY, Text({Obj("BusinessesSave", serial::List{"KeyBoolPair", {pair(3, true), pair(5, false)}}, SAVE_CITY),
                                      Obj("VehiclesSave", serial::List{"KeyBoolPair", {pair(8, false)}}, SAVE_CITY)}));
    Boot();
    LoadCity();
    EXPECT_EQ(live<CityState>().BusinessesSave, (std::vector<BuildingRec>{{3, true, 0}, {5, false, -1}}));
    EXPECT_EQ(live<CityState>().VehiclesSave, (std::vector<BuildingRec>{{8, false, -1}}));

    save().Save();
    const Records stored = CommittedRecords();
    // The next save writes the new shape, so the upgrade happens once for each stored save.
    EXPECT_TRUE(*Find(stored, "BusinessesSave") == RecordListToValue<BuildingRec>({{3, true, 0}, {5, false, -1}}));
    EXPECT_TRUE(*Find(stored, "VehiclesSave") == RecordListToValue<BuildingRec>({{8, false, -1}}));
}

TEST_F(SaveManagerTest, MistypedRecordsAreSkippedWhileTheRestLoads) {
    // The last good save, as the backup.
    Seed(SaveManager::BACKUP_KEY, Text(PreviousRun(1, 10.0)));
    // Each record breaks a different rule: a text for a number, one bad item between two good
    // ones, a fractional key in an older pair, and a text for a boolean. Gold and CurrentCityID
    // are sound and must load all the same.
    const std::string stored =
         Text({Obj("Money", std::string("5"), SAVE_CITY),
               Obj("HousesSave", serial::List{"HouseSave", {HouseRec{1, true, 4.0, 7}.ToRecord(),
                                                            serial::Record{"HouseSave", {{"Key", 2}, {"Built", std::string("yes")}}},
                                                            HouseRec{3, true, 2.0, 9}.ToRecord()}}, SAVE_CITY),
               Obj("BusinessesSave", serial::List{"KeyBoolPair", {serial::Record{"KeyBoolPair", {{"Key", 1.5}, {"Value", true}}}}}, SAVE_CITY),
               Obj("Rated", std::string("yes"), SAVE_PERMANENT),
               Obj("Gold", int32_t{77}, SAVE_PERMANENT),
               Obj("CurrentCityID", int32_t{1}, SAVE_PRESTIGE)});
    Seed(SaveManager::SAVE_KEY, stored);
    Boot();
    LoadCity();
    EXPECT_TRUE(log.contains("SaveManager: Money: expected a 64-bit float, skipped"));
    EXPECT_TRUE(log.contains("SaveManager: HousesSave: item 1 dropped (HouseSave.Built: expected a boolean)"));
    EXPECT_TRUE(log.contains("SaveManager: BusinessesSave: KeyBoolPair.Key: expected a 32-bit integer, skipped"));
    EXPECT_TRUE(log.contains("SaveManager: Rated: expected a boolean, skipped"));
    EXPECT_EQ(live<CityState>().Money, 0.0);
    // Only the bad item of a list is lost; the houses before and after it load.
    EXPECT_EQ(live<CityState>().HousesSave, (std::vector<HouseRec>{{1, true, 4.0, 7}, {3, true, 2.0, 9}}));
    // The broken older pair was the sole item of its list, so nothing remains.
    EXPECT_TRUE(live<CityState>().BusinessesSave.empty());
    EXPECT_FALSE(live<Keepsakes>().Rated);
    EXPECT_EQ(live<Keepsakes>().Gold, 77);
    EXPECT_EQ(live<CityChoice>().CurrentCityID, 1);
    // The managers are still told that loading is done, although some of their properties were
    // skipped.
    EXPECT_EQ(Journal(), kAllLoaded);
    EXPECT_TRUE(save().Loaded());

    // The blob as stored is kept before any write, and the backup does not move on while the game saves.
    EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), stored);
    EXPECT_EQ(save().DamagedKeys().size(), 1u);
    // Two saves, because the first alone would not show whether the second pushes the first into
    // the backup. The backup still holds the money of 10 afterwards.
    save().Save();
    live<CityState>().Money = 3;
    save().Save();
    EXPECT_EQ(CommittedText(SaveManager::BACKUP_KEY), Text(PreviousRun(1, 10.0)));
    EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), stored);

    // The next world loads cleanly from what this one wrote: from then on the backup rolls forward.
    LoadCity();
    EXPECT_TRUE(log.contains("SaveManager.Load"));
    live<CityState>().Money = 4;
    save().Save();
    // The stored save held 3 when 4 was written, so 3 is what moves into the backup.
    EXPECT_EQ(*Find(CommittedRecords(SaveManager::BACKUP_KEY), "Money")->get<double>(), 3.0);
}

TEST_F(SaveManagerTest, StoredValuesThatLoseNothingAreReadAsTheirProperty) {
    const struct {
        const char* name;
        serial::Value stored;
        bool loads;
    } cases[] = {
        {"32-bit integer as a float", int32_t{-12}, true},
        {"64-bit integer as a float", int64_t{1} << 53, true},
        {"64-bit integer beyond a float's exact range", (int64_t{1} << 53) + 1, false},
        {"boolean as a float", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store; otherwise the kept damaged blob of one case would
        // show up in the next.
        backing->clear();
        Seed(SaveManager::SAVE_KEY, Text({Obj("Money", c.stored, SAVE_CITY), Obj("Gold", int64_t{2'000'000'000}, SAVE_PERMANENT),
                                          Obj("CurrentCityID", int64_t{3}, SAVE_PRESTIGE),
                                          Obj("HousesSave", serial::List{"HouseSave", {serial::Record{"HouseSave",
                                              {{"Key", int64_t{1}}, {"Built", true}, {"People", int32_t{6}}, {"BuildingId", int32_t{2}}}}}}, SAVE_CITY)}));
        Boot();
        EXPECT_EQ(save().CurrentCityAtLoad(), 3);
        LoadCity();
        // 2,000,000,000 was stored with 64 bits and fits, because the 32-bit limit is
        // 2,147,483,647.
        EXPECT_EQ(live<Keepsakes>().Gold, 2'000'000'000);
        EXPECT_EQ(live<CityChoice>().CurrentCityID, 3);
        EXPECT_EQ(live<CityState>().HousesSave, (std::vector<HouseRec>{{1, true, 6.0, 2}}));
        if (c.loads) {
            // Both integer widths occur among the cases that load, so the expected number is taken
            // from whichever one is stored.
            EXPECT_EQ(live<CityState>().Money, static_cast<double>(c.stored.is<int32_t>() ? *c.stored.get<int32_t>() : *c.stored.get<int64_t>()));
        } else {
            EXPECT_EQ(live<CityState>().Money, 0.0);
        }
        EXPECT_EQ(Committed(SaveManager::BAD_KEY), !c.loads);  // only a load that lost something keeps the blob
    }
    // A 64-bit integer beyond the 32-bit range is no 32-bit value.
    backing->clear();
    // 2^31 = 2,147,483,648 is one above the 32-bit limit.
    Seed(SaveManager::SAVE_KEY, Text({Obj("Gold", int64_t{1} << 31, SAVE_PERMANENT)}));
    Boot();
    LoadCity();
    EXPECT_EQ(live<Keepsakes>().Gold, 0);
    EXPECT_TRUE(Committed(SaveManager::BAD_KEY));
}

TEST_F(SaveManagerTest, NonFiniteAmountsAreNeverWrittenAndLoadAsZero) {
    // A blob of an earlier version that stored infinity and NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Seed(SaveManager::SAVE_KEY, Text({Obj("Money", nan, SAVE_CITY), Obj("LifetimeEarnigns", inf, SAVE_PERMANENT),
                                      Obj("HousesSave", RecordListToValue<HouseRec>({{1, true, -inf, 7}}), SAVE_CITY),
                                      Obj("Gold", int32_t{5}, SAVE_PERMANENT)}));
    Boot();
    LoadCity();
    EXPECT_EQ(live<CityState>().Money, 0.0);
    EXPECT_EQ(live<Keepsakes>().LifetimeEarnigns, 0.0);
    // Just the number inside the house becomes 0; the house itself and its other fields stay.
    EXPECT_EQ(live<CityState>().HousesSave, (std::vector<HouseRec>{{1, true, 0.0, 7}}));
    EXPECT_EQ(live<Keepsakes>().Gold, 5);
    EXPECT_TRUE(log.contains("SaveManager: Money: Money is not finite, read as 0"));
    EXPECT_TRUE(log.contains("HousesSave[0].People is not finite, read as 0"));
    // Reading infinity as 0 loses something, so the blob is kept in the same way as one with
    // mistyped values.
    EXPECT_TRUE(Committed(SaveManager::BAD_KEY));

    // A live value that became non-finite is written as 0.
    live<CityState>().Money = nan;
    live<Keepsakes>().LifetimeEarnigns = -inf;
    save().Save();
    EXPECT_EQ(*Find(CommittedRecords(), "Money")->get<double>(), 0.0);
    EXPECT_EQ(*Find(CommittedRecords(), "LifetimeEarnigns")->get<double>(), 0.0);
    EXPECT_TRUE(log.contains("SaveManager: Money is not finite; saved as 0"));
}

TEST_F(SaveManagerTest, UnknownRecordSurvivesALoadButNotTheNextSave) {
    Records stored = PreviousRun();
    stored.push_back(Obj("RetiredCounter", int32_t{9}, SAVE_PERMANENT));
    Seed(SaveManager::SAVE_KEY, Text(stored));
    Boot();
    LoadCity();
    // Loading by itself does not rewrite the stored blob, so the record is still there.
    EXPECT_TRUE(Find(CommittedRecords(), "RetiredCounter"));
    save().Save();
    // A save is built from the properties of the live managers, and no manager owns this name any
    // longer.
    EXPECT_FALSE(Find(CommittedRecords(), "RetiredCounter"));
    EXPECT_EQ(Names(CommittedRecords()), Union(Union(kCityNames, kPrestigeNames), kPermanentNames));
}

TEST_F(SaveManagerTest, LoadRunsOncePerSaveableRoot) {
    Boot();
    LoadCity();
    // Not saved yet, so a second load of the same world would put it back to its stored state and
    // give itself away.
    live<Keepsakes>().Gold = 12;
    // Another scene joins: the same world is not loaded again (its values would be overwritten and
    // its lists appended to a second time).
    engine::SceneManager::LoadScene(kOther, engine::LoadMode::Additive);
    stepper.Frame();
    EXPECT_EQ(Journal(), kAllLoaded);
    EXPECT_EQ(log.count("SaveManager.Load"), 1u);
    EXPECT_EQ(live<Keepsakes>().Gold, 12);

    save().Save();
    LoadCity();  // a new world is loaded
    // Two worlds with three managers each make six entries.
    EXPECT_EQ(Journal().size(), 2 * kAllLoaded.size());
    EXPECT_EQ(log.count("SaveManager.Load"), 2u);
    // This 12 comes from the save made just before the new world was loaded, not from the old
    // object.
    EXPECT_EQ(live<Keepsakes>().Gold, 12);
}

TEST_F(SaveManagerTest, SaveNeverWritesARootThatWasNotLoaded) {
    Seed(SaveManager::SAVE_KEY, Text(PreviousRun()));
    Boot();
    LoadCity();
    // The loaded root is destroyed at once, so the manager is left with a root that has never
    // received the stored values.
    engine::DestroyImmediate(engine::FindObjectOfType<SaveableObjects>()->object());
    BuildWorld(engine::CreateObject("Saveable"));  // a root that no scene load brought in
    save().Save();
    // Having loaded some world earlier is not enough. The new root holds defaults, and saving it
    // would overwrite the previous run with zeros.
    EXPECT_EQ(SaveCommits(), 0);
    EXPECT_TRUE(log.contains("SaveManager: the saveable root has not been loaded; not saving"));
    EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), Text(PreviousRun()));
}

TEST_F(SaveManagerTest, IgnoredCityRecordsLeaveTheFirstCityFresh) {
    Seed(SaveManager::SAVE_KEY, Text(PreviousRun(9, 777.0)));
    Boot();
    EXPECT_EQ(save().CurrentCityAtLoad(), 9);
    // Must come before the world is loaded, because the load is what uses up the request.
    save().IgnoreCityRecordsAtNextLoad();  // as start-up does when city 9 does not exist
    LoadCity();
    EXPECT_TRUE(log.contains("its city records and CurrentCityID are not loaded"));
    EXPECT_EQ(live<CityState>().Money, 0.0);
    EXPECT_TRUE(live<CityState>().HousesSave.empty());
    // CurrentCityID carries the prestige tag but is left out by name, while its neighbour
    // PrestigeEarnings loads as usual.
    EXPECT_EQ(live<CityChoice>().CurrentCityID, 0);
    EXPECT_EQ(live<CityChoice>().PrestigeEarnings, 50.0);
    EXPECT_EQ(live<Keepsakes>().Gold, 40);
    EXPECT_EQ(Journal(), kAllLoaded);

    // Only that one load: the next world gets every record again.
    live<CityState>().Money = 5.0;
    save().Save();
    LoadCity();
    // The 5 comes back, so the request did not stick.
    EXPECT_EQ(live<CityState>().Money, 5.0);
}

// ---- resets ----

TEST_F(SaveManagerTest, ResetsKeepTheirTagsFromTheLiveValuesInOneWrite) {
    const struct {
        const char* name;
        // A pointer to the member function lets one loop body check both resets; they differ just
        // in the tags they keep.
        void (SaveManager::*reset)();
        std::set<std::string> kept;
    } cases[] = {
        {"CityReset", &SaveManager::CityReset, Union(kPrestigeNames, kPermanentNames)},
        {"PrestigeReset", &SaveManager::PrestigeReset, kPermanentNames},
    };
    // Each round is a fresh launch over the same stored run, so the second reset does not work on
    // what the first left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backing->clear();
        Seed(SaveManager::SAVE_KEY, Text(PreviousRun()));
        Boot();
        LoadCity();
        // The move has already switched the city and the player earned more since the last save.
        live<CityChoice>().CurrentCityID = 3;
        live<Keepsakes>().Gold = 41;
        live<CityState>().Money = 99.0;
        const int before = SaveCommits();
        (save().*c.reset)();
        // A reset that first saved and then removed records would make two commits, and a crash
        // between them would leave the old city behind.
        EXPECT_EQ(SaveCommits(), before + 1);  // no moment with a half-reset store
        const Records stored = CommittedRecords();
        EXPECT_EQ(Names(stored), c.kept);
        EXPECT_TRUE(*Find(stored, "Gold") == serial::Value(int32_t{41}));
        if (c.kept.contains("CurrentCityID")) {
            EXPECT_TRUE(*Find(stored, "CurrentCityID") == serial::Value(int32_t{3}));
        }
        // Live values stay until the world is rebuilt.
        EXPECT_EQ(live<CityState>().Money, 99.0);
        EXPECT_EQ(live<CityState>().HousesSave, (std::vector<HouseRec>{{1, true, 12.0, 7}}));
        EXPECT_EQ(live<CityChoice>().PrestigeEarnings, 50.0);
    }
}

TEST_F(SaveManagerTest, ResetsBeforeTheFirstLoadFilterTheStoredRecords) {
    Seed(SaveManager::SAVE_KEY, Text(PreviousRun()));
    Boot();
    // No world has loaded, so there are no live values to keep; the reset works on the 6 stored
    // records and drops Money and HousesSave.
    save().CityReset();
    const Records stored = CommittedRecords();
    EXPECT_EQ(Names(stored), (std::set<std::string>{"CurrentCityID", "PrestigeEarnings", "Gold", "LifetimeEarnigns"}));
    // The stored city, since nothing live could have changed it.
    EXPECT_TRUE(*Find(stored, "CurrentCityID") == serial::Value(int32_t{2}));
    // A second reset before the next world has loaded would filter what the first left behind.
    save().PrestigeReset();
    EXPECT_TRUE(log.contains("SaveManager: the prestige reset refused: the city world is still being replaced"));
    EXPECT_EQ(Names(CommittedRecords()), Names(stored));
    LoadCity();
    save().PrestigeReset();
    // After a load the reset takes its values from the live managers again. That is why Rated and
    // the other names that were never stored appear now.
    EXPECT_EQ(Names(CommittedRecords()), kPermanentNames);
}

TEST_F(SaveManagerTest, NothingIsSavedWhileAWorldIsReplaced) {
    // City 1 and a money of 5 differ from the defaults of the running world.
    const std::vector<uint8_t> cloud = SaveManager::SaveToBytes(PreviousRun(1, 5.0));
    const struct {
        const char* name;
        // A function object rather than a member pointer, because the cloud case takes an
        // argument.
        std::function<void(SaveManager&)> begin;
    } cases[] = {
        {"CityReset", [](SaveManager& s) { s.CityReset(); }},
        {"PrestigeReset", [](SaveManager& s) { s.PrestigeReset(); }},
        {"LoadSaveFromCloud", [&](SaveManager& s) { s.LoadSaveFromCloud(cloud); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backing->clear();
        Boot();
        LoadCity();
        c.begin(save());
        EXPECT_TRUE(save().ReplacingWorld());
        const std::string written = CommittedText(SaveManager::SAVE_KEY);
        const int commits = SaveCommits();
        // The outgoing world still runs: its values must not come back over the reset.
        live<CityState>().Money = 1e9;
        save().Save();
        engine::Runtime::ApplicationPause(true);
        engine::Runtime::ApplicationQuit();
        // Covers the periodic save, after the calls for a manual save, a pause and a quit.
        stepper.RunFor(31);
        EXPECT_EQ(SaveCommits(), commits);
        EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), written);

        LoadCity();  // the new world has loaded: saving resumes
        EXPECT_FALSE(save().ReplacingWorld());
        // The new world holds what the replacement wrote, not what the old one was left with.
        EXPECT_NE(live<CityState>().Money, 1e9);
        save().Save();
        EXPECT_EQ(SaveCommits(), commits + 1);
    }
}

// ---- damaged saves ----

TEST_F(SaveManagerTest, CurrentCityAtLoadComesFromTheBlobElseTheBackupElseFresh) {
    const std::string bad = "this is no save";
    const struct {
        const char* name;
        // An empty optional means that the key is absent, which is not the same as a key with
        // unreadable text.
        std::optional<std::string> blob, backup;
        // 0 is the first city, also for a fresh install or a readable save without a city. -1 says
        // that a save exists but its city cannot be told, so a caller must check it before using
        // it as an index.
        int32_t expected;
    } cases[] = {
        {"fresh install", std::nullopt, std::nullopt, 0},
        {"blob", Text(PreviousRun(3)), Text(PreviousRun(1)), 3},
        {"blob without a city", Text({Obj("Gold", int32_t{1}, SAVE_PERMANENT)}), std::nullopt, 0},
        {"damaged blob, good backup", bad, Text(PreviousRun(2)), 2},
        {"damaged blob, no backup", bad, std::nullopt, -1},
        {"damaged blob and backup", bad, std::string("AAAA"), -1},
        {"city of the wrong type", Text({Obj("CurrentCityID", 2.0, SAVE_PRESTIGE)}), std::nullopt, -1},
    };
    for (const auto& c : cases) {
        // A backup left from the row before would change the result of the next one.
        backing->clear();
        if (c.blob) Seed(SaveManager::SAVE_KEY, *c.blob);
        if (c.backup) Seed(SaveManager::BACKUP_KEY, *c.backup);
        Boot();
        EXPECT_EQ(save().CurrentCityAtLoad(), c.expected) << c.name;
    }
}

TEST_F(SaveManagerTest, DamagedBlobsLoadTheBackupAndTheLatestFewAreKept) {
    // Two good saves: the first becomes the backup of the second.
    Boot();
    // Saved from lists, so no city world is needed to build up the history.
    save().Save(PreviousRun(2, 100.0));
    save().Save(PreviousRun(2, 200.0));
    EXPECT_EQ(CommittedText(SaveManager::BACKUP_KEY), Text(PreviousRun(2, 100.0)));

    Seed(SaveManager::SAVE_KEY, "!!damaged!!");
    Boot();
    LoadCity();
    EXPECT_TRUE(log.contains("SaveManager: the stored save cannot be read (not Base64 text)"));
    EXPECT_TRUE(log.contains("SaveManager: the damaged save is kept under tarnvale.data.bad."));
    EXPECT_TRUE(log.contains("SaveManager: loading the backup save"));
    EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), "!!damaged!!");
    // 100 is the money of the backup; the 200 of the damaged save is lost.
    EXPECT_EQ(live<CityState>().Money, 100.0);
    EXPECT_EQ(live<Keepsakes>().Gold, 40);
    // The manager now holds the bytes of the backup as its current save, not the text it could not
    // read.
    EXPECT_EQ(save().SaveData(), SaveManager::SaveToBytes(PreviousRun(2, 100.0)));
    EXPECT_EQ(Journal(), kAllLoaded);
    EXPECT_TRUE(save().Loaded());

    // The next save repairs the blob; the damaged text never becomes the backup.
    live<CityState>().Money = 150.0;
    save().Save();
    EXPECT_EQ(*Find(CommittedRecords(), "Money")->get<double>(), 150.0);
    // The blob moves into the backup just when it is sound. Here the stored text was the damaged
    // one, so the older good save stays.
    EXPECT_EQ(CommittedText(SaveManager::BACKUP_KEY), Text(PreviousRun(2, 100.0)));

    // A second, different damage is kept too, dated, and becomes the latest.
    std::vector<uint8_t> bytes = SaveManager::SaveToBytes(CommittedRecords());
    // One bit in the middle: the text is still valid Base64 and the damage is found by the
    // checksum, a different path from the first damage.
    bytes[bytes.size() / 2] ^= 0x01;
    const std::string second = serial::Base64Encode(bytes);
    Seed(SaveManager::SAVE_KEY, second);
    Boot();
    LoadCity();
    EXPECT_TRUE(log.contains("CRC mismatch"));
    EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), second);
    // DamagedKeys lists the kept copies from the oldest to the latest.
    ASSERT_EQ(save().DamagedKeys().size(), 2u);
    EXPECT_EQ(CommittedText(save().DamagedKeys()[0]), "!!damaged!!");
    EXPECT_EQ(CommittedText(save().DamagedKeys()[1]), second);
    EXPECT_EQ(live<CityState>().Money, 100.0);

    // Many more: the latest few stay, the same text is not kept twice, nothing else is touched.
    for (int i = 0; i < 8; ++i) {
        // i / 2 gives 0, 0, 1, 1, 2, 2, 3, 3: four different texts, each met in two launches in a
        // row.
        Seed(SaveManager::SAVE_KEY, "!!damaged again " + std::to_string(i / 2) + "!!");
        Boot();
        LoadCity();
    }
    const std::vector<std::string> kept = save().DamagedKeys();
    ASSERT_EQ(kept.size(), SaveManager::kKeptDamagedSaves);
    EXPECT_EQ(CommittedText(kept.back()), "!!damaged again 3!!");
    // Six different texts were seen in all. The first one has gone and `second` is now the oldest,
    // so five remain.
    EXPECT_EQ(CommittedText(kept.front()), second);
    EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), "!!damaged again 3!!");
    EXPECT_EQ(CommittedText(SaveManager::BACKUP_KEY), Text(PreviousRun(2, 100.0)));
}

TEST_F(SaveManagerTest, ABlobKeptByAnOlderVersionGetsADatedCopyBeforeItIsReplaced) {
    // The plain key holds a blob with no dated copy beside it. Overwriting it with the new damage
    // would lose the older one for good.
    Seed(SaveManager::BAD_KEY, "kept long ago");
    Seed(SaveManager::SAVE_KEY, "!!damaged now!!");
    Boot();
    LoadCity();
    const std::vector<std::string> kept = save().DamagedKeys();
    // One copy for the old blob and one for the new, although a single launch met both.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(CommittedText(kept[0]), "kept long ago");
    EXPECT_EQ(CommittedText(kept[1]), "!!damaged now!!");
    EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), "!!damaged now!!");
}

TEST_F(SaveManagerTest, DamagedBlobWithoutAReadableBackupStartsFresh) {
    const struct {
        const char* name;
        std::optional<std::string> backup;
        const char* line;
    } cases[] = {
        {"no backup", std::nullopt, "SaveManager: there is no backup save; starting with a fresh save"},
        {"damaged backup", std::string("AAAA"), "SaveManager: the backup save cannot be read either (truncated header); starting with a fresh save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backing->clear();
        Journal().clear();
        // The log spans the whole test, so a line from the first case could satisfy the second.
        log.clear();
        std::vector<uint8_t> truncated = SaveManager::SaveToBytes(PreviousRun());
        // Five bytes are missing at the end, so the save breaks off instead of holding a wrong
        // value.
        truncated.resize(truncated.size() - 5);
        Seed(SaveManager::SAVE_KEY, serial::Base64Encode(truncated));
        if (c.backup) Seed(SaveManager::BACKUP_KEY, *c.backup);
        Boot();
        LoadCity();
        EXPECT_TRUE(log.contains(c.line));
        // A fresh start counts as loaded. Otherwise saving would stay blocked and the game could
        // never replace the unreadable blob.
        EXPECT_TRUE(save().Loaded());
        EXPECT_EQ(Journal(), kAllLoaded);
        // Neither text could be read, so there is no current save to show.
        EXPECT_TRUE(save().SaveData().empty());
        EXPECT_EQ(live<Keepsakes>().Gold, 0);
        EXPECT_EQ(CommittedText(SaveManager::BAD_KEY), serial::Base64Encode(truncated));

        save().Save();
        EXPECT_EQ(Names(CommittedRecords()), Union(Union(kCityNames, kPrestigeNames), kPermanentNames));
        EXPECT_EQ(Committed(SaveManager::BACKUP_KEY), c.backup.has_value());  // the damaged blob is no backup
        if (c.backup) {
            // Even an unreadable backup is left as it is; this save does not touch it.
            EXPECT_EQ(CommittedText(SaveManager::BACKUP_KEY), *c.backup);
        }
    }
}

// ---- writing ----

TEST_F(SaveManagerTest, BlobBackupAndClockGoInOneCommit) {
    Boot();
    LoadCity();
    // The clock has stored its time before the first save, which gives a value to compare with.
    const std::string clockBefore = CommittedText(ZEBTime::SAVE_TIME_KEY);
    save().Save();
    // Lets the clock move on, so that its stored text has to differ after the second save.
    stepper.RunFor(2);
    live<Keepsakes>().Gold = 3;
    save().Save();
    EXPECT_TRUE(save().LastSaveCommitted());
    // The second save is the one to look at, because the first had no earlier blob to turn into a
    // backup. One set with exactly three keys shows that they went out together.
    EXPECT_EQ(store_->commits.back(),
              (std::set<std::string>{SaveManager::SAVE_KEY, SaveManager::BACKUP_KEY, ZEBTime::SAVE_TIME_KEY}));
    EXPECT_NE(CommittedText(ZEBTime::SAVE_TIME_KEY), clockBefore);

    // A commit that fails changes neither key and is not taken for a save.
    const std::string blob = CommittedText(SaveManager::SAVE_KEY);
    const std::string clock = CommittedText(ZEBTime::SAVE_TIME_KEY);
    // From here the store refuses commits, so both keys must keep their old texts; a blob without
    // its matching time would be a mix of two moments.
    store_->SetFailCommits(true);
    stepper.RunFor(2);
    live<Keepsakes>().Gold = 4;
    save().Save();
    EXPECT_FALSE(save().LastSaveCommitted());
    EXPECT_TRUE(log.contains("SaveManager: the save could not be committed; it stays queued for the next commit"));
    EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), blob);
    EXPECT_EQ(CommittedText(ZEBTime::SAVE_TIME_KEY), clock);
    // The manager's own copy has the new value even though the store does not.
    EXPECT_EQ(*Find(*SaveManager::LoadFromBytes(save().SaveData()), "Gold")->get<int32_t>(), 4);

    // The queued changes go with the next commit.
    store_->SetFailCommits(false);
    // No second SaveManager::Save is needed: the failed commit left its changes queued in Prefs,
    // and this writes them.
    ASSERT_TRUE(engine::Prefs::Current().Save());
    EXPECT_EQ(*Find(CommittedRecords(), "Gold")->get<int32_t>(), 4);
    EXPECT_NE(CommittedText(ZEBTime::SAVE_TIME_KEY), clock);
}

TEST_F(SaveManagerTest, WithoutAClockTheBlobCommitsAlone) {
    Boot(/*withClock=*/false);
    LoadCity();
    save().Save();
    EXPECT_TRUE(save().LastSaveCommitted());
    // A first save without a clock carries the blob alone, with no backup key either.
    EXPECT_EQ(store_->commits.back(), (std::set<std::string>{SaveManager::SAVE_KEY}));
    // Nothing waits for a clock that is not there.
    EXPECT_EQ(engine::Prefs::Current().PendingChanges(), 0u);
}

TEST_F(SaveManagerTest, SavesEveryThirtySecondsAndAtEachPauseAndQuit) {
    Boot();
    LoadCity();
    // The interval counts from the load of the world: nothing after 29 s, one save after 31 s and
    // the second after 61 s.
    stepper.RunFor(29);
    EXPECT_EQ(SaveCommits(), 0);
    stepper.RunFor(2);
    EXPECT_EQ(SaveCommits(), 1);
    stepper.RunFor(30);
    EXPECT_EQ(SaveCommits(), 2);

    engine::Runtime::ApplicationPause(true);
    // A repeated pause saves again; the count rises from 2 to 4.
    engine::Runtime::ApplicationPause(true);
    EXPECT_EQ(SaveCommits(), 4);
    engine::Runtime::ApplicationPause(false);
    // Coming back from a pause does not save.
    EXPECT_EQ(SaveCommits(), 4);
    engine::Runtime::ApplicationQuit();
    EXPECT_EQ(SaveCommits(), 5);
}

TEST_F(SaveManagerTest, DeleteSaveClearsTheWholeStore) {
    Seed(SaveManager::SAVE_KEY, Text(PreviousRun()));
    Seed(SaveManager::BACKUP_KEY, Text(PreviousRun()));
    Seed(SaveManager::BAD_KEY, "x");
    // A setting that has nothing to do with saves, to show that it goes as well.
    Seed("Music", "1");
    Boot();
    save().DeleteSave();
    // Checked on the committed data, so the deletion has been written out and is not just queued.
    EXPECT_TRUE(backing->empty());
}

// ---- cloud adoption ----

TEST_F(SaveManagerTest, CloudSaveIsAdoptedOnlyWithACityAndMoney) {
    const Records full = PreviousRun(2, 12.5);
    // Two copies of a good save, each missing one of the two names an adoption asks for. Both are
    // readable, so they are refused for their content and not for damage.
    Records noMoney = full, noCity = full;
    std::erase_if(noMoney, [](const SaveObject& o) { return o.Name == "Money"; });
    std::erase_if(noCity, [](const SaveObject& o) { return o.Name == "CurrentCityID"; });
    std::vector<uint8_t> damaged = SaveManager::SaveToBytes(full);
    // The last byte is changed, so this one fails to decode.
    damaged.back() ^= 0xFF;

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool adopted;
    } cases[] = {
        {"full", SaveManager::SaveToBytes(full), true},
        {"no Money", SaveManager::SaveToBytes(noMoney), false},
        {"no CurrentCityID", SaveManager::SaveToBytes(noCity), false},
        {"damaged", damaged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backing->clear();
        log.clear();
        Boot();
        LoadCity();
        save().Save();
        // The local save as committed; a refused cloud save must leave exactly this text.
        const std::string local = CommittedText(SaveManager::SAVE_KEY);
        std::vector<int32_t> requested;
        // As the game does: the city manager switches and the move's handler resets the city records.
        SaveManager::RequestCityChange = [&](int32_t id) {
            requested.push_back(id);
            // Called while the cloud save is being taken over. The reset has to be refused then;
            // if it ran, it would strip the city records just written, and Money would be missing
            // from the text compared below.
            SaveManager::Instance->CityReset();
        };
        save().LoadSaveFromCloud(c.bytes);
        if (c.adopted) {
            EXPECT_EQ(requested, std::vector<int32_t>{2});
            // The texts are equal, so nothing was added, dropped or reordered on the way from the
            // cloud to the store.
            EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), Text(full));  // exactly the cloud list
            EXPECT_TRUE(log.contains("Money = 12.5"));
            EXPECT_TRUE(log.contains("Save new city 2"));
            // The values reach the managers with the next world, not at the adoption itself.
            LoadCity();
            EXPECT_EQ(live<CityState>().Money, 12.5);
            EXPECT_EQ(live<CityChoice>().CurrentCityID, 2);
        } else {
            EXPECT_TRUE(requested.empty());
            EXPECT_EQ(CommittedText(SaveManager::SAVE_KEY), local);
            // After a refusal normal saving must go on, so the block on writing may not be left
            // set.
            EXPECT_FALSE(save().ReplacingWorld());
            EXPECT_TRUE(log.contains("it is not adopted"));
        }
    }
}

// ---- tools and diagnostics ----

TEST_F(SaveManagerTest, BalancingTesterMarksLoadedWithoutReadingOrSavingPeriodically) {
    Seed(SaveManager::SAVE_KEY, Text(PreviousRun()));
    // Set before Boot, so that the manager finds it from the start; TearDown switches it off.
    SaveManager::BalancingTesterPresent = true;
    Boot();
    BuildWorld(engine::CreateObject("Saveable"));  // the tester's world, made at run time
    stepper.Frame();
    EXPECT_TRUE(save().Loaded());
    EXPECT_EQ(Journal(), kAllLoaded);
    // The stored run has 40 gold; 0 shows that it was not read, although the managers were told
    // that loading is done.
    EXPECT_EQ(live<Keepsakes>().Gold, 0);
    // Long enough for two periodic saves.
    stepper.RunFor(61);
    EXPECT_EQ(SaveCommits(), 0);
    save().Save();  // the tools save by hand
    // Being marked as loaded is what lets this save through; a root that was not loaded would be
    // refused.
    EXPECT_EQ(SaveCommits(), 1);
}

TEST_F(SaveManagerTest, DumpStateShowsEveryLivePropertyAsJson) {
    Boot();
    LoadCity();
    const DateTime when(2026, 12, 23, 4, 23, 28);
    // JSON has no number for NaN or the infinities, so the dump writes them as texts instead of
    // losing them as null.
    live<CityState>().Money = std::numeric_limits<double>::quiet_NaN();
    live<CityChoice>().PrestigeEarnings = std::numeric_limits<double>::infinity();
    live<Keepsakes>().LifetimeEarnigns = -std::numeric_limits<double>::infinity();
    live<CityChoice>().CurrentCityID = 2;
    live<Keepsakes>().Gold = 7;
    live<Keepsakes>().Rated = true;
    live<Keepsakes>().LastRewardCollectedTime = when;
    live<Keepsakes>().AdBoostSave = {when, true};
    live<CityState>().HousesSave = {{1, true, 2.5, 4}};
    // Filled from the live properties; no save is made before the dump.
    nlohmann::json out;
    save().DumpState(out);
    // The whole object is compared, so a property missing from the dump or added to it fails the
    // test. JSON objects do not keep an order here, so the rows may stand in any.
    const nlohmann::json expected = {
        {"CurrentCityID", 2},
        {"PrestigeEarnings", "Infinity"},
        {"LifetimeEarnigns", "-Infinity"},
        {"Gold", 7},
        {"Rated", true},
        {"LastRewardCollectedTime", "2026-12-23T04:23:28.0000000Z"},
        {"AdBoostSave", {{"EndTime", "2026-12-23T04:23:28.0000000Z"}, {"Active", true}}},
        {"Money", "NaN"},
        {"HousesSave", nlohmann::json::array({{{"Key", 1}, {"Built", true}, {"People", 2.5}, {"BuildingId", 4}}})},
        {"BusinessesSave", nlohmann::json::array()},
        {"VehiclesSave", nlohmann::json::array()},
        {"SaveManager", {{"Loaded", true}, {"CurrentCityAtLoad", 0}, {"HasBackup", false}, {"HasBadBlob", false},
                         {"DamagedSavesKept", 0}, {"BackupFrozen", false}}},
    };
    EXPECT_EQ(out, expected) << out.dump(2);
}

TEST_F(SaveManagerTest, SaveObjectToFileWritesBytesTextAndJson) {
    Boot();
    testing_support::TempDir dir;
    const auto cwd = std::filesystem::current_path();
    // The files are written under plain names into the working directory, so the test moves to a
    // folder of its own.
    std::filesystem::current_path(dir.path());
    save().SaveObjectToFile(PreviousRun());
    // Restored before the checks, so that a failing ASSERT cannot leave the process in a folder
    // about to be removed.
    std::filesystem::current_path(cwd);

    auto read = [&](const std::string& name) {
        // Binary mode, because a translation of line ends would change the bytes on some
        // platforms.
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<uint8_t> bytes = SaveManager::SaveToBytes(PreviousRun());
    EXPECT_EQ(read("bytes"), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(read("stringFromBytes"), serial::Base64Encode(bytes));
    const nlohmann::json json = nlohmann::json::parse(read("json"));
    ASSERT_EQ(json.size(), PreviousRun().size());
    // Index 2 is the third record of PreviousRun, so the file keeps the order of the list.
    EXPECT_EQ(json[2], (nlohmann::json{{"Name", "Money"}, {"Data", 1234.5}, {"Tag", "City"}}));
    // A list of records becomes an array of plain objects, without the type name around it.
    EXPECT_EQ(json[3]["Data"][0]["BuildingId"], 7);
}

}  // namespace
}  // namespace game
