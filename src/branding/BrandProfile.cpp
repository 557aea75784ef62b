/*
 * Turns the profile's tagged text into a BrandProfile and answers questions about it.
 * ReadBrandProfile reads the single tags in kBrandFields order through one TagReader. That reader
 * holds its own copy of the text and hands it to TakeTagValue on each read. It then reads the
 * numbered lists and makes its random picks through the supplied RandomIndex. The news functions
 * match a brander type or product type code to a row of kNewsTiers, whose member pointers select
 * that tier's URL and publisher id fields.
 */
#include "BrandProfile.h"

#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "ReplaceAll.h"
#include "ShownText.h"
#include "TagText.h"
#include "UUtils.h"

namespace {

class TagReader {
  public:
    explicit TagReader(std::string text) : text_(std::move(text)) {}
    std::string Read(const std::string& name) {
        return TakeTagValue(OpeningMarker(name), ClosingMarker(name), text_);
    }
    // Entries 1 to 16 up to the first empty one.
    std::vector<std::string> ReadList(const std::string& name) {
        std::vector<std::string> entries;
        for (int n = 1; n <= kMaxBrandEntries; ++n) {
            std::string entry = Read(name + std::to_string(n));
            // An empty entry ends the list: with Welcome1, Welcome2 and Welcome4 given, only two
            // entries are kept.
            if (entry.empty()) break;
            entries.push_back(std::move(entry));
        }
        return entries;
    }

  private:
    std::string text_;
};

// The first two pieces of an entry split at "^"; a missing piece is empty.
std::pair<std::string, std::string> Pieces(const std::string& entry) {
    std::vector<std::string> pieces;
    SplitByChar('^', entry, pieces);
    // Pads to at least two pieces: "top.gif" gives ("top.gif", ""), and "a^b^c" gives ("a", "b"),
    // dropping "c".
    pieces.resize(std::max<std::size_t>(pieces.size(), 2));
    return {pieces[0], pieces[1]};
}

}  // namespace

RandomIndex MakeRandomIndex(unsigned seed) {
    // The engine is shared, so copies of the returned function continue one sequence instead of
    // each restarting from the seed.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](std::size_t count) {
        // The range is inclusive: a count of 3 yields 0, 1 or 2.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(*engine);
    };
}

RandomIndex MakeRandomIndex() { return MakeRandomIndex(std::random_device{}()); }

BrandProfile ReadBrandProfile(const std::string& text, const RandomIndex& random) {
    TagReader tags(text);
    BrandProfile p;
    for (const BrandField& field : kBrandFields) p.*field.field = tags.Read(field.tag);
    // The field loop overwrites the default with an empty string when the tag is missing, so the
    // default is restored from a fresh profile.
    if (p.MakeMoneyCaption.empty()) p.MakeMoneyCaption = BrandProfile{}.MakeMoneyCaption;
    // Done after every tag is read: "x?id=%%AFFILIATEID%%" with AffiliateID "77" becomes
    // "x?id=77".
    p.AffiliateURL = ReplaceAll(p.AffiliateURL, "%%AFFILIATEID%%", p.AffiliateID);
    std::vector<std::string> lists[kBrandListCount];
    for (int list = 0; list < kBrandListCount; ++list)
        lists[list] = tags.ReadList(kBrandLists[list]);
    const std::vector<std::string>& welcomes = lists[kWelcomeList];
    const std::vector<std::string>& banners = lists[kBannerList];
    std::vector<std::string>& links = lists[kLinkList];

    // The random source is called once per non-empty list pick, in the order welcome, banner,
    // first link, second link, so a seeded source gives repeatable choices.
    if (!welcomes.empty()) p.WelcomePage = welcomes[random(welcomes.size())];
    if (!banners.empty()) {
        const std::size_t chosen = random(banners.size());
        std::tie(p.BannerFile, p.BannerURL) = Pieces(banners[chosen]);
        // One-based: the entry at index 0 becomes number 1, whose stored picture is "banner1.dat".
        p.BannerNumber = static_cast<int>(chosen) + 1;
    }
    if (!links.empty()) {
        const std::size_t first = random(links.size());
        std::tie(p.Link1Caption, p.Link1URL) = Pieces(links[first]);
        // Removing the first pick keeps the two links different. With three links and a first pick
        // at index 1, the second pick is random(2) over the remaining two. A single link leaves
        // Link2 empty.
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(first));
    }
    if (!links.empty()) std::tie(p.Link2Caption, p.Link2URL) = Pieces(links[random(links.size())]);
    return p;
}

std::string BrandCaption(const BrandProfile& profile) {
    return ShownCaption(profile.ApplicationName) + " v" + kAppVersion;
}

std::string ProductName(const BrandProfile& profile) {
    return profile.ApplicationName.empty() ? kProgramName : ShownCaption(profile.ApplicationName);
}

namespace {

constexpr NewsTier kNewsTiers[] = {
    {"Master", "BM", &BrandProfile::MasterNewsBaseURL, &BrandProfile::MasterPublID},
    {"Platinum", "BP", &BrandProfile::PlatinumNewsBaseURL, &BrandProfile::PlatinumPublID},
    {"Gold", "BG", &BrandProfile::GoldNewsBaseURL, &BrandProfile::GoldPublID},
};

const NewsTier* TierNamed(const std::string& name) {
    for (const NewsTier& tier : kNewsTiers)
        if (name == tier.name) return &tier;
    return nullptr;
}

}  // namespace

bool NewsButtonShown(const BrandProfile& p) {
    // A free brand shows the maker's own news, which the Master values name.
    const NewsTier* tier = TierNamed(p.BranderType == "Free" ? "Master" : p.BranderType);
    // Unlike ActiveNewsTier, this also requires the news URL, and it maps "Free" to Master.
    return tier && !(p.*tier->publisherId).empty() && !(p.*tier->baseUrl).empty();
}

const NewsTier* ActiveNewsTier(const BrandProfile& p) {
    const NewsTier* tier = TierNamed(p.BranderType);
    // Matching is exact, so "Free" or an unknown type gives null here.
    return tier && !(p.*tier->publisherId).empty() ? tier : nullptr;
}

std::string NewsBaseUrl(const BrandProfile& p, const std::string& productType) {
    for (const NewsTier& tier : kNewsTiers)
        if (productType == tier.productType) return p.*tier.baseUrl;
    return {};
}
