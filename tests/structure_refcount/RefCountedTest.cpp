#include "platform/core/RefCounted.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {
// Counts what happens to it in a log the test reads: "free" when the base lets it go (OnFree),
// "dtor" when it is destroyed.
class Counted : public CRefCounted
{
public:
    explicit Counted(std::string& log) : m_log(log) {}
    Counted(const Counted& other) : CRefCounted(other), m_log(other.m_log) {}
    ~Counted() override { m_log += "dtor;"; }

    bool m_kept = false; // an owner that does not count keeps it

protected:
    bool IsKeptByOwner() const override { return m_kept; }
    void OnFree() override { m_log += "free;"; }

private:
    std::string& m_log;
};
} // namespace

TEST(StructureRefCounted, HolderCopiesCountAndTheLastReleaseFreesOnce)
{
    std::string log;
    auto* object = new Counted(log);
    EXPECT_EQ(object->GetRefCount(), 0);
    CRefPtr<Counted> a(object);
    EXPECT_EQ(object->GetRefCount(), 1);
    {
        CRefPtr<Counted> b = a; // a copy takes a reference
        EXPECT_EQ(object->GetRefCount(), 2);
        CRefPtr<Counted> c = std::move(b); // a move hands the one it had over
        EXPECT_FALSE(b);
        EXPECT_EQ(c.get(), object);
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(log, "");
    CRefPtr<Counted>& same = a;
    a = same; // the new reference is taken before the old one goes: nothing frees on the way
    a.reset(a.get());
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(log, "");
    a.reset();
    EXPECT_FALSE(a);
    EXPECT_EQ(log, "free;dtor;"); // once, the hook while the object is still whole
    a.reset();                    // an empty holder gives nothing back
    EXPECT_EQ(log, "free;dtor;");
}

TEST(StructureRefCounted, AssigningGivesTheOldObjectBack)
{
    std::string logX, logY;
    CRefPtr<Counted> a(new Counted(logX));
    CRefPtr<Counted> b(new Counted(logY));
    Counted* y = b.get();
    a = b; // copy: X goes, Y is held twice
    EXPECT_EQ(logX, "free;dtor;");
    EXPECT_EQ(y->GetRefCount(), 2);
    logX.clear();
    CRefPtr<Counted> c(new Counted(logX));
    c = std::move(a); // move: the object c held goes, Y keeps its count
    EXPECT_EQ(logX, "free;dtor;");
    EXPECT_EQ(y->GetRefCount(), 2);
    EXPECT_FALSE(a);
    b.reset();
    c.reset();
    EXPECT_EQ(logY, "free;dtor;");
}

TEST(StructureRefCounted, AnOwnerKeepsTheObjectPastItsLastReference)
{
    std::string log;
    auto* object = new Counted(log);
    object->m_kept = true;
    CRefPtr<Counted>(object).reset(); // count back to 0 while the owner keeps it
    EXPECT_EQ(log, "");
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        CRefPtr<Counted> held(object);
        object->m_kept = false;
        // The owner lets go while a holder still refers to it: the holder frees it.
        EXPECT_FALSE(object->FreeIfUnreferenced());
        EXPECT_EQ(log, "");
    }
    EXPECT_EQ(log, "free;dtor;");

    // Without holders, the owner's letting go frees it at once.
    std::string second;
    auto* other = new Counted(second);
    other->m_kept = true;
    EXPECT_FALSE(other->FreeIfUnreferenced());
    other->m_kept = false;
    EXPECT_TRUE(other->FreeIfUnreferenced());
    EXPECT_EQ(second, "free;dtor;");
}

TEST(StructureRefCounted, ACopyStartsWithoutReferences)
{
    std::string log;
    CRefPtr<Counted> held(new Counted(log));
    held->AddRef();
    auto* copy = new Counted(*held);
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_EQ(held->GetRefCount(), 2);
    EXPECT_TRUE(copy->FreeIfUnreferenced());
    EXPECT_EQ(log, "free;dtor;");
    held->Release();
    held.reset();
    EXPECT_EQ(log, "free;dtor;free;dtor;");
}
