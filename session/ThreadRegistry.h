#pragma once

// The controller's per-camera tables: one ordered map UID -> thread object per thread kind.
//
// Each kind is one ThreadRegistry<T>. The controller walks the kinds through the type-erased
// CameraThreadRegistry when it adds a camera (every kind creates its thread) and when it deletes
// one (every kind deletes its thread, whose destructor stops it), so a new kind is one registry
// member plus its place in the two walks (LinkvaneState).

#include "SessionThread.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

// What the threads of a camera are created with (the password stays with the session thread);
// get-or-create lookups only know the key.
struct CameraIdentity {
    QString uid;
    QString name;
};

class CameraThreadRegistry {
public:
    virtual ~CameraThreadRegistry() = default;
    // Creates the camera's thread of this kind, replacing (deleting) one registered under its UID.
    virtual void CreateFor(const CameraIdentity& camera, SessionThread& session) = 0;
    // Unregisters and deletes the thread under the key; false when there is none.
    virtual bool Release(const QString& key) = 0;
    // Unregisters and deletes every thread of this kind, in key order.
    virtual void ReleaseAll() = 0;
};

template <class T> class ThreadRegistry final : public CameraThreadRegistry {
public:
    using Factory = std::function<std::unique_ptr<T>(const CameraIdentity&)>;

    // factory may be empty for kinds that only AddSession creates.
    explicit ThreadRegistry(Factory factory = {}) : m_factory(std::move(factory)) {}
    ~ThreadRegistry() override { ReleaseAll(); }
    ThreadRegistry(const ThreadRegistry&) = delete;
    ThreadRegistry& operator=(const ThreadRegistry&) = delete;

    T* Find(const QString& key) const {
        const auto it = m_threads.find(key);
        return it == m_threads.end() ? nullptr : it->second.get();
    }

    // The thread under the key, created (idle) when there is none yet.
    T* FindOrCreate(const QString& key) {
        if (T* thread = Find(key))
            return thread;
        return m_factory ? Insert(key, m_factory(CameraIdentity{key, {}})) : nullptr;
    }

    T* Insert(const QString& key, std::unique_ptr<T> thread) {
        std::unique_ptr<T>& slot = m_threads[key];
        // The old thread is deleted only after the new one is in place, so that the table never
        // holds a thread that is being destroyed.
        std::unique_ptr<T> previous = std::exchange(slot, std::move(thread));
        previous.reset();
        return slot.get();
    }

    void CreateFor(const CameraIdentity& camera, SessionThread& session) override {
        T* thread = Insert(camera.uid, m_factory(camera));
        // Media threads follow the session's status on the session thread itself.
        if constexpr (requires(T & t) { t.OnStatusChanged(QString(), 0); }) {
            QObject::connect(&session, &SessionThread::StatusChanged, thread, &T::OnStatusChanged,
                             Qt::DirectConnection);
        }
    }

    bool Release(const QString& key) override {
        const auto it = m_threads.find(key);
        if (it == m_threads.end())
            return false;
        std::unique_ptr<T> thread = std::move(it->second);
        m_threads.erase(it);
        thread.reset();
        return true;
    }

    void ReleaseAll() override {
        while (!m_threads.empty())
            Release(m_threads.begin()->first);
    }

    QStringList Keys() const {
        QStringList keys;
        for (const auto& entry : m_threads)
            keys << entry.first;
        return keys;
    }

private:
    Factory m_factory;
    std::map<QString, std::unique_ptr<T>> m_threads;
};
