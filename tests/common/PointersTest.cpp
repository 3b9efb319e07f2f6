#include "common/Pointers.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    explicit Counted(int id = 0) : id(id) {}
    virtual ~Counted() { ++destroyed; }
    int id;
    Common::shared_ptr<Counted> member;
    static int destroyed;
};
int Counted::destroyed = 0;

struct DerivedCounted : Counted {
    ~DerivedCounted() override { ++derivedDestroyed; }
    static int derivedDestroyed;
};
int DerivedCounted::derivedDestroyed = 0;

class SharedPointer : public ::testing::Test {
protected:
    void SetUp() override { Counted::destroyed = 0; }
};

TEST_F(SharedPointer, EmptyPointersOwnACountAndCompareEqual) {
    Common::shared_ptr<Counted> a;
    Common::shared_ptr<Counted> b;
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(a.useCount(), 1u);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == nullptr);
}

TEST_F(SharedPointer, TheObjectDiesOnceWithItsLastHolder) {
    {
        Common::shared_ptr<Counted> first(new Counted(1));
        {
            Common::shared_ptr<Counted> second(first);
            Common::shared_ptr<Counted> third;
            third = second;
            EXPECT_EQ(first.useCount(), 3u);
            EXPECT_TRUE(third == first);
        }
        EXPECT_EQ(Counted::destroyed, 0);
        EXPECT_EQ(first.useCount(), 1u);
    }
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(SharedPointer, AssigningWithinOneCountChangesNothing) {
    Common::shared_ptr<Counted> a(new Counted);
    Common::shared_ptr<Counted> copy(a);
    auto& self = a;
    a = self;
    a = copy;
    copy = a;
    EXPECT_EQ(a.useCount(), 2u);
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(SharedPointer, SeparateObjectsCompareUnequal) {
    Common::shared_ptr<Counted> a(new Counted(1));
    Common::shared_ptr<Counted> b(new Counted(1));
    EXPECT_FALSE(a == b);
}

TEST_F(SharedPointer, SwapExchangesObjectsAndCountsWithoutDeleting) {
    Common::shared_ptr<Counted> x(new Counted(1));
    Common::shared_ptr<Counted> y(new Counted(2));
    Common::shared_ptr<Counted> yCopy(y);
    x.swap(y);
    EXPECT_EQ(x->id, 2);
    EXPECT_EQ(y->id, 1);
    EXPECT_EQ(x.useCount(), 2u);
    EXPECT_EQ(y.useCount(), 1u);
    EXPECT_EQ(Counted::destroyed, 0);
}

// The source lives inside the object that the target's old reference keeps
// alive: the target must end up holding the member's object.
TEST_F(SharedPointer, AssigningAMemberOfTheLastHeldObjectKeepsTheMemberAlive) {
    Common::shared_ptr<Counted> holder(new Counted(1));
    holder->member = Common::shared_ptr<Counted>(new Counted(2));
    holder = holder->member;
    EXPECT_EQ(Counted::destroyed, 1);
    ASSERT_FALSE(holder.isNull());
    EXPECT_EQ(holder->id, 2);
    EXPECT_EQ(holder.useCount(), 1u);
}

TEST_F(SharedPointer, DeletesThroughTheMostDerivedDestructor) {
    DerivedCounted::derivedDestroyed = 0;
    {
        Common::shared_ptr<DerivedCounted> derived(new DerivedCounted);
        Common::shared_ptr<Counted> base(derived);
        EXPECT_EQ(base.useCount(), 2u);
        EXPECT_TRUE(base == derived);
    }
    EXPECT_EQ(DerivedCounted::derivedDestroyed, 1);
    EXPECT_EQ(Counted::destroyed, 1);
}

struct Block {
    unsigned char bytes[16];
};

TEST(CopyPointer, DefaultIsOneZeroFilledStructure) {
    Common::copy_ptr<Block> block;
    ASSERT_NE(block.get(), nullptr);
    EXPECT_EQ(block.byteLength(), sizeof(Block));
    EXPECT_FALSE(block.isArray());
    for (unsigned char b : block->bytes) EXPECT_EQ(b, 0);
}

TEST(CopyPointer, ACopyOwnsItsOwnBytesInEveryShape) {
    Common::copy_ptr<Block> single;
    single->bytes[3] = 7;
    Common::copy_ptr<Block> several;
    several.allocateElements(3);
    several.get()[2].bytes[15] = 9;
    Common::copy_ptr<unsigned char> byteMap;
    byteMap.allocateArray(40);
    byteMap.get()[39] = 5;

    Common::copy_ptr<Block> singleCopy(single);
    Common::copy_ptr<Block> severalCopy;
    severalCopy = several;
    Common::copy_ptr<unsigned char> byteMapCopy(byteMap);

    singleCopy->bytes[3] = 1;
    severalCopy.get()[2].bytes[15] = 1;
    byteMapCopy.get()[39] = 1;
    EXPECT_EQ(single->bytes[3], 7);
    EXPECT_EQ(several.get()[2].bytes[15], 9);
    EXPECT_EQ(byteMap.get()[39], 5);
    EXPECT_EQ(severalCopy.elementCount(), 3u);
    EXPECT_EQ(byteMapCopy.byteLength(), 40u);
    EXPECT_TRUE(byteMapCopy.isArray());
}

TEST(CopyPointer, WithoutABufferCopiesAndDiesQuietly) {
    Common::copy_ptr<Block> empty;
    empty.reset();
    Common::copy_ptr<Block> copy(empty);
    EXPECT_EQ(copy.get(), nullptr);
    copy = empty;
    EXPECT_EQ(copy.get(), nullptr);
}

struct Node {
    virtual ~Node() = default;
    virtual Common::shared_ptr<Node> Clone() const = 0;
    int value = 0;
};

struct Leaf : Common::CloneableInherit<Node, Common::shared_ptr<Node>, Leaf> {
    int extra = 0;
};

TEST(Cloneable, CloneIsADistinctCopyOfTheSameClassWithItsOwnCount) {
    Common::shared_ptr<Node> source(new Leaf);
    source->value = 4;
    static_cast<Leaf&>(*source).extra = 5;
    Common::shared_ptr<Node> clone = source->Clone();
    ASSERT_NE(clone.get(), source.get());
    EXPECT_EQ(clone.useCount(), 1u);
    auto* leaf = dynamic_cast<Leaf*>(clone.get());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->value, 4);
    EXPECT_EQ(leaf->extra, 5);
    clone = Common::shared_ptr<Node>();
    EXPECT_EQ(source->value, 4);
}

} // namespace
