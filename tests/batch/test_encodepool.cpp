// The encoding pool: results in submission order, at most one decoded image per worker alive,
// failures and stops at their image.
#include "batch/encodepool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using namespace velka;

namespace {

std::atomic<int> AliveGraphics{0};
std::atomic<int> MostAlive{0};

class TCountedGraphic : public TGraphic {
public:
    TCountedGraphic()
    {
        const int Now = ++AliveGraphics;
        int Seen = MostAlive.load();
        while (Now > Seen && !MostAlive.compare_exchange_weak(Seen, Now)) {
        }
    }
    ~TCountedGraphic() override { --AliveGraphics; }
    int Width() const override { return 4; }
    int Height() const override { return 4; }
    bool Empty() const override { return false; }
    QImage ToImage() const override { return {}; }
};

// Encodes X into the prepared bytes, slowly and unevenly, so results come back out of order.
class TSlowTarget : public TWMImages {
public:
    int FailAt = -1;
    TPreparedImage PrepareImage(TGraphic* Graphic, int32_t X, int32_t, uint8_t) const override
    {
        if (Graphic) std::this_thread::sleep_for(std::chrono::microseconds(200 * (X % 5)));
        if (X == FailAt) throw std::runtime_error("cannot encode");
        TPreparedImage Image;
        Image.What = Graphic ? TPreparedImage::Action::Store : TPreparedImage::Action::Empty;
        Image.Bytes = {uint8_t(X), uint8_t(X >> 8)};
        return Image;
    }
};

struct TRunSettings {
    int Workers = 2;
    int Count = 200;
    int DecodeFailsAt = -1;
    int StopAt = -1;  // Append refuses this image
};

// Runs the pool over Count images (every seventh one empty), putting the X of every result
// appended into Order in the order Append saw them; returns what Run returned.
bool RunPool(const TSlowTarget& Target, const TRunSettings& Settings, std::vector<int>& Order)
{
    TEncodePool Pool(Target, Settings.Workers);
    return Pool.Run(
        Settings.Count,
        [&](int32_t Number) {
            if (Number == Settings.DecodeFailsAt) throw std::invalid_argument("cannot decode");
            TEncodeInput Input;
            if (Number % 7 != 3) Input.Graphic = std::make_unique<TCountedGraphic>();
            Input.X = Number;
            return Input;
        },
        [&](int32_t Number, const TPreparedImage& Image) {
            if (Number == Settings.StopAt) return false;
            EXPECT_EQ(Number, int(Order.size()));
            Order.push_back(Image.Bytes[0] | Image.Bytes[1] << 8);
            return true;
        });
}

std::vector<int> Numbers(int Count)
{
    std::vector<int> Result(size_t(Count), 0);
    for (int I = 0; I < Count; ++I) Result[size_t(I)] = I;
    return Result;
}

TEST(EncodePool, ResultsComeInOrderWithOneImagePerWorker)
{
    for (int Workers : {1, 2, 4}) {
        SCOPED_TRACE(Workers);
        MostAlive = 0;
        TSlowTarget Target;
        std::vector<int> Order;
        EXPECT_TRUE(RunPool(Target, {Workers, 200}, Order));
        EXPECT_EQ(Order, Numbers(200));
        EXPECT_LE(MostAlive.load(), Workers);
        EXPECT_EQ(AliveGraphics.load(), 0);
    }
}

// A failure, of the encoding or of the decoding, comes once every image before it was appended;
// an Append that asks to stop ends the run there. Images queued behind are dropped.
TEST(EncodePool, FailuresAndStopsComeAtTheirImage)
{
    struct TCase {
        const char* Name;
        int EncodeFailsAt;
        TRunSettings Settings;
    };
    for (int Workers : {1, 3}) {
        const TCase Cases[] = {{"encoding fails", 57, {Workers, 100}},
                               {"decoding fails", -1, {Workers, 100, 41}},
                               {"stopped", -1, {Workers, 100, -1, 30}}};
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + ", workers " + std::to_string(Workers));
            TSlowTarget Target;
            Target.FailAt = Case.EncodeFailsAt;
            std::vector<int> Order;
            const int Boundary = std::max({Case.EncodeFailsAt, Case.Settings.DecodeFailsAt, Case.Settings.StopAt});
            if (Case.Settings.StopAt >= 0)
                EXPECT_FALSE(RunPool(Target, Case.Settings, Order));
            else
                EXPECT_ANY_THROW(RunPool(Target, Case.Settings, Order));
            EXPECT_EQ(Order, Numbers(Boundary));
            EXPECT_EQ(AliveGraphics.load(), 0);
        }
    }
}

}  // namespace
