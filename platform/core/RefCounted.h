#pragma once
// The one intrusive reference count of the program, and the holder that pairs its AddRef and
// Release.
//
// Ownership: the count counts the holders beside the object's owner (undo actions, a view's
// context, a handle that paints a picture). Some objects also have an owner that keeps them
// without counting (a tree's child list, a table's grid, an open scope): such a class answers
// IsKeptByOwner, and the object is freed only when its count is 0 and its owner let it go, by
// whichever comes last. An object without an owner is freed with its last reference. Only this
// base frees the object; a class that must do something first (let its children go, unlink
// itself from a table) does it in OnFree. The count is not atomic: one thread uses an object.

#include <utility>

class CRefCounted
{
public:
    CRefCounted& operator=(const CRefCounted&) = delete;

    void AddRef() noexcept { ++m_nRefCount; }
    // Gives one reference back; frees the object when nothing refers to it and no owner keeps it.
    void Release()
    {
        if (--m_nRefCount <= 0) FreeIfUnreferenced();
    }
    int GetRefCount() const noexcept { return m_nRefCount; }
    // Frees the object when nothing refers to it and no owner keeps it (an owner letting go calls
    // this); true when it did.
    bool FreeIfUnreferenced()
    {
        if (m_nRefCount > 0 || IsKeptByOwner()) return false;
        OnFree();
        delete this;
        return true;
    }

protected:
    CRefCounted() = default;
    // A copy is a new object: nothing refers to it yet.
    CRefCounted(const CRefCounted&) noexcept {}
    virtual ~CRefCounted() = default;

    // Whether an owner that does not count still keeps the object.
    virtual bool IsKeptByOwner() const { return false; }
    // Runs just before the object is freed, while it is still whole.
    virtual void OnFree() {}

private:
    int m_nRefCount = 0;
};

// A counted reference: copying takes another reference, destroying gives it back. It holds a
// raw pointer; the object decides when it is freed.
template <class T> class CRefPtr
{
public:
    CRefPtr() noexcept = default;
    CRefPtr(std::nullptr_t) noexcept {}
    explicit CRefPtr(T* object) noexcept : m_pObject(object)
    {
        if (m_pObject) m_pObject->AddRef();
    }
    CRefPtr(const CRefPtr& other) noexcept : CRefPtr(other.m_pObject) {}
    CRefPtr(CRefPtr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    template <class U> CRefPtr(const CRefPtr<U>& other) noexcept : CRefPtr(other.get()) {}
    ~CRefPtr()
    {
        if (m_pObject) m_pObject->Release();
    }
    // The new reference is taken before the old one is given back, so assigning an object to
    // itself (or to a holder of its own child) never frees it on the way.
    CRefPtr& operator=(const CRefPtr& other)
    {
        reset(other.m_pObject);
        return *this;
    }
    CRefPtr& operator=(CRefPtr&& other) noexcept
    {
        CRefPtr(std::move(other)).swap(*this);
        return *this;
    }

    void reset(T* object = nullptr) { CRefPtr(object).swap(*this); }
    void swap(CRefPtr& other) noexcept { std::swap(m_pObject, other.m_pObject); }

    T* get() const noexcept { return m_pObject; }
    T* operator->() const noexcept { return m_pObject; }
    T& operator*() const noexcept { return *m_pObject; }
    explicit operator bool() const noexcept { return m_pObject != nullptr; }
    friend bool operator==(const CRefPtr& a, const CRefPtr& b) noexcept { return a.m_pObject == b.m_pObject; }

private:
    T* m_pObject = nullptr;
};
