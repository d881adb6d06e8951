#include "data/PairFunctorHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Records each call in a shared log and answers a fixed result.
class Probe : public bvxsg::IPairFunctor
{
public:
    Probe(std::string name, bool result, std::string& log) : m_name(std::move(name)), m_result(result), m_log(log) {}
    bool apply(const int&) const override
    {
        m_log += m_name;
        return m_result;
    }

private:
    std::string m_name;
    bool m_result;
    std::string& m_log;
};

} // namespace

class PairFunctorHelperTest : public ::testing::Test
{
protected:
    std::shared_ptr<bvxsg::IPairFunctor> probe(const char* name, bool result)
    {
        return std::make_shared<Probe>(name, result, log);
    }
    std::string log;
    bvxsg::PairFunctorHelper chain;
};

TEST_F(PairFunctorHelperTest, EmptyChainAcceptsEverything)
{
    EXPECT_TRUE(chain.apply(0));
    EXPECT_TRUE(chain.apply(-1));
}

TEST_F(PairFunctorHelperTest, LastAddedIsTriedFirstAndFirstRefusalStops)
{
    chain.push_front(probe("A", true));
    chain.push_front(probe("B", false));
    EXPECT_FALSE(chain.apply(3));
    EXPECT_EQ(log, "B");

    bvxsg::PairFunctorHelper all;
    all.push_front(probe("A", true));
    all.push_front(probe("B", true));
    log.clear();
    EXPECT_TRUE(all.apply(3));
    EXPECT_EQ(log, "BA");
}

TEST_F(PairFunctorHelperTest, PushIgnoresEmptyAndRepeatedPointers)
{
    auto a = probe("A", true);
    chain.push_front(a);
    chain.push_front(a);
    chain.push_front(nullptr);
    EXPECT_EQ(chain.size(), 1);
    chain.apply(0);
    EXPECT_EQ(log, "A");
}

TEST_F(PairFunctorHelperTest, PopRemovesOnlyThatPredicateAndKeepsOrder)
{
    auto a = probe("A", true), b = probe("B", true), c = probe("C", true);
    chain.push_front(a);
    chain.push_front(b);
    chain.push_front(c);
    chain.pop_front(probe("X", true));
    chain.pop_front(nullptr);
    EXPECT_EQ(chain.size(), 3);
    const long before = b.use_count();
    chain.pop_front(b);
    EXPECT_EQ(b.use_count(), before - 1);
    chain.apply(0);
    EXPECT_EQ(log, "CA");
}

TEST_F(PairFunctorHelperTest, CopiesAppendWithoutDuplicateCheck)
{
    auto shared = probe("S", true);
    chain.push_front(shared);
    bvxsg::PairFunctorHelper other;
    other.push_front(probe("O", true));
    other.push_front(shared);
    chain.copyFrom(other);
    EXPECT_EQ(chain.size(), 3);
    chain.apply(0);
    EXPECT_EQ(log, "SOS");

    bvxsg::PairFunctorHelper target;
    chain.copyTo(target);
    EXPECT_EQ(target.size(), 3);
    chain.copyFrom(chain);
    EXPECT_EQ(chain.size(), 6);

    bvxsg::PairFunctorHelper copy = other;   // copies share the predicates
    EXPECT_EQ(copy.size(), 2);
    chain.clear();
    EXPECT_EQ(chain.size(), 0);
    EXPECT_TRUE(chain.apply(1));
}
