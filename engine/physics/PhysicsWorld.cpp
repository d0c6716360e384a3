#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType ToBox2D(Rigidbody2D::BodyType type) {
    switch (type) {
        case Rigidbody2D::BodyType::Dynamic:
            return b2_dynamicBody;
        case Rigidbody2D::BodyType::Kinematic:
            return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

b2Vec2 PositionOf(const SceneObject& object) {
    const Vec3 p = object.transform().position();
    return {p.x, p.y};
}

float AngleOf(const SceneObject& object) { return object.transform().rotation() * kDegToRad; }

// A convex piece as the polygon shape takes it, or 0 corners when the shape would refuse it:
// Box2D welds corners closer than half a slop and, given fewer than three, silently makes a
// 2 x 2 box instead.
int ToShapePoints(const ConvexDecomposition::Polygon& piece, b2Vec2 (&out)[b2_maxPolygonVertices]) {
    constexpr float kWeld = 0.5f * b2_linearSlop;
    int n = 0;
    for (Vec2 p : piece) {
        const b2Vec2 v(p.x, p.y);
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(v, out[j]) >= kWeld * kWeld;
        if (unique && n < b2_maxPolygonVertices) out[n++] = v;
    }
    if (n < 3) return 0;
    float twiceArea = 0;
    for (int i = 0; i < n; ++i) twiceArea += b2Cross(out[i], out[(i + 1) % n]);
    return twiceArea > 2 * b2_linearSlop * b2_linearSlop ? n : 0;
}

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener {
    struct BodyState {
        Rigidbody2D* rigidbody = nullptr;
        Handle<Component> handle;
        b2Body* body = nullptr;
        // Between the rigidbody's OnEnable and OnDisable.
        bool enabled = false;
    };

    struct ColliderState {
        Collider2D* collider = nullptr;
        Handle<Component> handle;
        // Between the collider's OnEnable and OnDisable.
        bool enabled = false;
        // The id its touches go by while it is simulated without a break; 0 while it is not.
        ContactTracker::Id stint = 0;
        // The rigidbody it rides on; null: its own static body.
        BodyState* rigidbody = nullptr;
        b2Body* ownBody = nullptr;
        std::vector<b2Fixture*> fixtures;
        // What the fixtures were made from: the outline in the body's frame and the trigger flag.
        bool built = false;
        std::vector<Vec2> builtOutline;
        bool builtTrigger = false;
        bool warned = false;
        std::vector<Vec2> warnedOutline;
    };

    b2World world{b2Vec2(0, 0)};
    ContactTracker contacts;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::unordered_map<ContactTracker::Id, ColliderState*> byStint;
    ContactTracker::Id nextStint = 1;

    Impl() {
        world.SetContactListener(this);
        // Bodies are put in place, not integrated: nothing to sweep, and a sleeping body would
        // stop getting contacts.
        world.SetContinuousPhysics(false);
        world.SetAllowSleeping(false);
    }

    // --- Box2D's side: may run inside Step or inside any fixture or body removal.

    static ColliderState* StateOf(b2Fixture* fixture) {
        return reinterpret_cast<ColliderState*>(fixture->GetUserData().pointer);
    }

    static Vec2 ContactPoint(b2Contact* contact) {
        const int n = contact->GetManifold()->pointCount;
        if (n > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            b2Vec2 sum(0, 0);
            for (int i = 0; i < n; ++i) sum += wm.points[i];
            return {sum.x / n, sum.y / n};
        }
        // Sensors have no manifold: the middle of where the two pieces' boxes overlap.
        const b2AABB& a = contact->GetFixtureA()->GetAABB(contact->GetChildIndexA());
        const b2AABB& b = contact->GetFixtureB()->GetAABB(contact->GetChildIndexB());
        const b2Vec2 lo = b2Max(a.lowerBound, b.lowerBound), hi = b2Min(a.upperBound, b.upperBound);
        return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    }

    void BeginContact(b2Contact* contact) override {
        const ColliderState* a = StateOf(contact->GetFixtureA());
        const ColliderState* b = StateOf(contact->GetFixtureB());
        if (!a || !b || !a->stint || !b->stint) return;
        const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        contacts.Begin(a->stint, b->stint, trigger, ContactPoint(contact));
    }

    void EndContact(b2Contact* contact) override {
        const ColliderState* a = StateOf(contact->GetFixtureA());
        const ColliderState* b = StateOf(contact->GetFixtureB());
        if (!a || !b || !a->stint || !b->stint) return;
        contacts.End(a->stint, b->stint);
    }

    // --- Records.

    ColliderState* Find(const Collider2D& collider) {
        for (auto& c : colliders) {
            if (c->collider == &collider) return c.get();
        }
        return nullptr;
    }

    BodyState* Find(const Rigidbody2D& rigidbody) {
        for (auto& b : bodies) {
            if (b->rigidbody == &rigidbody) return b.get();
        }
        return nullptr;
    }

    ColliderState& RecordFor(Collider2D& collider) {
        if (ColliderState* c = Find(collider)) return *c;
        auto c = std::make_unique<ColliderState>();
        c->collider = &collider;
        c->handle = collider.handle();
        colliders.push_back(std::move(c));
        return *colliders.back();
    }

    // A collider may meet its rigidbody before the rigidbody's own OnEnable ran (it was added
    // first): the record then starts disabled and the rigidbody's OnEnable switches it on.
    BodyState& RecordFor(Rigidbody2D& rigidbody) {
        if (BodyState* b = Find(rigidbody)) return *b;
        auto b = std::make_unique<BodyState>();
        b->rigidbody = &rigidbody;
        b->handle = rigidbody.handle();
        bodies.push_back(std::move(b));
        return *bodies.back();
    }

    BodyState* NearestRigidbody(const Collider2D& collider) {
        Rigidbody2D* rb = collider.attachedRigidbody();
        return rb ? &RecordFor(*rb) : nullptr;
    }

    // --- Bodies and fixtures.

    static void SyncPose(b2Body& body, const SceneObject& object) {
        const b2Vec2 position = PositionOf(object);
        const float angle = AngleOf(object);
        if (body.GetPosition() != position || body.GetAngle() != angle) body.SetTransform(position, angle);
        if (body.GetType() != b2_staticBody) {
            body.SetLinearVelocity(b2Vec2_zero);
            body.SetAngularVelocity(0);
        }
    }

    b2Body* CreateBody(b2BodyType type, const SceneObject& object, bool enabled) {
        b2BodyDef def;
        def.type = type;
        def.position = PositionOf(object);
        def.angle = AngleOf(object);
        def.allowSleep = false;
        def.enabled = enabled;
        return world.CreateBody(&def);
    }

    b2Body* EnsureBody(BodyState& b) {
        if (!b.body)
            b.body = CreateBody(ToBox2D(b.rigidbody->bodyType), b.rigidbody->sceneObject(), b.enabled);
        return b.body;
    }

    b2Body* EnsureOwnBody(ColliderState& c) {
        if (!c.ownBody) c.ownBody = CreateBody(b2_staticBody, c.collider->sceneObject(), true);
        return c.ownBody;
    }

    static b2Body* BodyOf(const ColliderState& c) { return c.rigidbody ? c.rigidbody->body : c.ownBody; }

    void DestroyFixtures(ColliderState& c) {
        if (b2Body* body = BodyOf(c)) {
            for (b2Fixture* f : c.fixtures) body->DestroyFixture(f);
        }
        c.fixtures.clear();
        c.built = false;
    }

    void DestroyOwnBody(ColliderState& c) {
        if (!c.ownBody) return;
        if (!c.rigidbody) {
            c.fixtures.clear();
            c.built = false;
        }
        world.DestroyBody(c.ownBody);
        c.ownBody = nullptr;
    }

    void EndStint(ColliderState& c) {
        if (!c.stint) return;
        byStint.erase(c.stint);
        c.stint = 0;
    }

    // Takes the collider out of the simulation; its touches end (Box2D reports them while the
    // stint is still set) and whatever it touches on its return is new.
    void Leave(ColliderState& c) {
        if (c.rigidbody) {
            DestroyFixtures(c);
        } else if (c.ownBody && c.ownBody->IsEnabled()) {
            c.ownBody->SetEnabled(false);
        }
        EndStint(c);
    }

    // The outline in the frame of the body it rides on: through the local transforms of the
    // objects between, then the body object's scale. Computed from values that do not change as
    // the object moves, so an unchanged shape gives the same numbers every step.
    static std::vector<Vec2> BodyLocalOutline(const ColliderState& c) {
        std::vector<Vec2> outline = c.collider->localOutline();
        const SceneObject* self = &c.collider->sceneObject();
        const SceneObject* top = c.rigidbody ? &c.rigidbody->rigidbody->sceneObject() : self;
        const Vec2 scale = top->transform().lossyScale().xy();
        for (Vec2& p : outline) {
            for (const SceneObject* o = self; o && o != top; o = o->parent()) {
                const Transform& t = o->transform();
                p = t.localPosition().xy() + Rotate(Vec2::Scale(p, t.localScale().xy()), t.localRotation());
            }
            p = Vec2::Scale(p, scale);
        }
        return outline;
    }

    // Bad content is reported once per outline: a collider given the same bad points every
    // step says so once, and again only when it is given other bad points.
    void WarnOnce(ColliderState& c, const std::vector<Vec2>& localOutline, const std::string& problem) {
        if (c.warned && c.warnedOutline == localOutline) return;
        c.warned = true;
        c.warnedOutline = localOutline;
        Log::Warning("physics: the collider on \"" + c.collider->sceneObject().Path() + "\" " + problem);
    }

    void Build(ColliderState& c, b2Body& body, std::vector<Vec2> outline) {
        DestroyFixtures(c);
        const ConvexDecomposition::Result split = ConvexDecomposition::Split(outline, b2_maxPolygonVertices);
        const std::vector<Vec2> local = c.collider->localOutline();
        if (split.selfCrossing) WarnOnce(c, local, "crosses itself; its convex hull is used");
        // No points yet is a collider still being set up. A zero scale (an object growing in
        // from nothing) is no content error either; an outline without area of its own is.
        if (split.pieces.empty() && !local.empty() &&
            ConvexDecomposition::Split(local, b2_maxPolygonVertices).pieces.empty()) {
            WarnOnce(c, local,
                     "has " + std::to_string(local.size()) + " corners and no area; it touches nothing");
        }
        for (const auto& piece : split.pieces) {
            b2Vec2 points[b2_maxPolygonVertices];
            const int n = ToShapePoints(piece, points);
            if (n == 0) continue;
            b2PolygonShape shape;
            shape.Set(points, n);
            b2FixtureDef def;
            def.shape = &shape;
            def.density = 1;
            def.friction = 0;
            def.isSensor = c.collider->isTrigger;
            def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
            c.fixtures.push_back(body.CreateFixture(&def));
        }
        c.built = true;
        c.builtOutline = std::move(outline);
        c.builtTrigger = c.collider->isTrigger;
    }

    // Brings the collider's Box2D side in line with the scene: which body it rides on, whether it
    // is simulated, where its own body is, and its shape. Moving to another body or rebuilding the
    // shape keeps the stint, so touches that go on are not reported again.
    void Refresh(ColliderState& c) {
        BodyState* rb = NearestRigidbody(*c.collider);
        if (rb != c.rigidbody) {
            DestroyFixtures(c);
            if (rb) DestroyOwnBody(c);
            c.rigidbody = rb;
        }
        if (!c.enabled || (rb && !rb->enabled)) {
            Leave(c);
            return;
        }
        b2Body* body = rb ? EnsureBody(*rb) : EnsureOwnBody(c);
        if (!rb) {
            SyncPose(*body, c.collider->sceneObject());
            if (!body->IsEnabled()) body->SetEnabled(true);
        }
        if (!c.stint) {
            c.stint = nextStint++;
            byStint[c.stint] = &c;
        }
        std::vector<Vec2> outline = BodyLocalOutline(c);
        if (!c.built || outline != c.builtOutline || c.collider->isTrigger != c.builtTrigger) {
            Build(c, *body, std::move(outline));
        }
    }

    // Detaches the colliders riding on a rigidbody that goes away, then removes its body. Does not
    // touch the rigidbody component itself, which may already be gone.
    void DropBody(BodyState* b) {
        b->enabled = false;
        std::vector<ColliderState*> riders;
        for (auto& c : colliders) {
            if (c->rigidbody == b) {
                Leave(*c);
                c->rigidbody = nullptr;
                riders.push_back(c.get());
            }
        }
        if (b->body) world.DestroyBody(b->body);
        std::erase_if(bodies, [b](const auto& p) { return p.get() == b; });
        // Colliders that stay (on a child moved away, say) stand alone or find another rigidbody.
        for (ColliderState* c : riders) {
            if (c->enabled && c->handle) Refresh(*c);
        }
    }

    void DropCollider(ColliderState* c) {
        Leave(*c);
        DestroyFixtures(*c);
        DestroyOwnBody(*c);
        std::erase_if(colliders, [c](const auto& p) { return p.get() == c; });
    }

    // Components end with OnDestroy, which removes their records; a component that was never
    // awoken gets none, so records of objects that are gone are dropped here too.
    void Prune() {
        std::vector<ColliderState*> lostColliders;
        for (auto& c : colliders) {
            if (!c->handle) lostColliders.push_back(c.get());
        }
        for (ColliderState* c : lostColliders) DropCollider(c);
        std::vector<BodyState*> lostBodies;
        for (auto& b : bodies) {
            if (!b->handle) lostBodies.push_back(b.get());
        }
        for (BodyState* b : lostBodies) DropBody(b);
    }

    // --- Events.

    // A collider still in the stint its touch began in, and still switched on.
    ColliderState* Live(ContactTracker::Id stint) {
        auto it = byStint.find(stint);
        if (it == byStint.end()) return nullptr;
        ColliderState* c = it->second;
        if (!c->handle || !c->collider->isActiveAndEnabled()) return nullptr;
        return c;
    }

    // Handlers may switch either collider off, destroy objects or load a scene: everything is
    // looked up again before each call.
    void Deliver(ContactTracker::Id self, ContactTracker::Id other, const ContactTracker::Enter& e) {
        ColliderState* me = Live(self);
        if (!me || !Live(other)) return;
        std::vector<Handle<SceneObject>> receivers{me->collider->sceneObject().handle()};
        if (me->rigidbody) {
            SceneObject& bodyObject = me->rigidbody->rigidbody->sceneObject();
            if (&bodyObject != &me->collider->sceneObject()) receivers.push_back(bodyObject.handle());
        }
        for (const Handle<SceneObject>& receiver : receivers) {
            for (size_t i = 0;; ++i) {
                ColliderState* them = Live(other);
                if (!Live(self) || !them) return;
                SceneObject* object = receiver.get();
                if (!object || i >= object->components().size()) break;
                Component* component = object->components()[i].get();
                if (!component->isActiveAndEnabled()) continue;
                if (e.trigger) {
                    component->OnTriggerEnter2D(*them->collider);
                } else {
                    component->OnCollisionEnter2D(
                        Collision2D{them->collider, &them->collider->sceneObject(), e.point});
                }
            }
        }
    }

    void Dispatch(const std::vector<ContactTracker::Enter>& enters) {
        for (const ContactTracker::Enter& e : enters) {
            Deliver(e.a, e.b, e);
            Deliver(e.b, e.a, e);
        }
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(&engine) {
    assert(!engine.GetService<PhysicsWorld>() && "the engine already has a physics world");
    engine.SetService<PhysicsWorld>(this);
    hookId_ = engine.loop().AddHook(MainLoop::Phase::FixedStep, [this] { Step(Time::fixedDeltaTime()); });
    // Components switched on before the world existed join it now.
    const std::vector<SceneObject*> objects = engine.scenes().AllObjects();
    for (SceneObject* o : objects) {
        for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>()) {
            if (rb->isActiveAndEnabled()) RigidbodyEnabled(*rb);
        }
    }
    for (SceneObject* o : objects) {
        for (Collider2D* c : o->GetComponents<Collider2D>()) {
            if (c->isActiveAndEnabled()) ColliderEnabled(*c);
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    // The engine may have ended first; then there is nothing to uninstall from.
    if (Engine::TryCurrent() == engine_ && engine_->GetService<PhysicsWorld>() == this) {
        engine_->loop().RemoveHook(hookId_);
        engine_->SetService<PhysicsWorld>(nullptr);
    }
}

std::unique_ptr<PhysicsWorld> PhysicsWorld::Install(Engine& engine) {
    return std::make_unique<PhysicsWorld>(engine);
}

PhysicsWorld& PhysicsWorld::Current() {
    PhysicsWorld* world = TryCurrent();
    assert(world && "no physics world is installed");
    return *world;
}

PhysicsWorld* PhysicsWorld::TryCurrent() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Step(float dtSec) {
    Impl& w = *impl_;
    assert(!w.world.IsLocked() && "the physics world stepped from inside its own step");
    w.Prune();
    for (auto& b : w.bodies) {
        if (b->body && b->enabled && b->body->GetType() != ToBox2D(b->rigidbody->bodyType)) {
            b->body->SetType(ToBox2D(b->rigidbody->bodyType));
        }
    }
    for (size_t i = 0; i < w.colliders.size(); ++i) {
        if (w.colliders[i]->enabled) w.Refresh(*w.colliders[i]);
    }
    for (auto& b : w.bodies) {
        if (b->body && b->enabled) Impl::SyncPose(*b->body, b->rigidbody->sceneObject());
    }
    w.world.Step(dtSec, kVelocityIterations, kPositionIterations);
    w.Dispatch(w.contacts.TakeEnters());
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

void PhysicsWorld::ColliderEnabled(Collider2D& collider) {
    Impl::ColliderState& c = impl_->RecordFor(collider);
    c.enabled = true;
    impl_->Refresh(c);
}

void PhysicsWorld::ColliderDisabled(Collider2D& collider) {
    if (Impl::ColliderState* c = impl_->Find(collider)) {
        c->enabled = false;
        impl_->Leave(*c);
    }
}

void PhysicsWorld::ColliderDestroyed(Collider2D& collider) {
    if (Impl::ColliderState* c = impl_->Find(collider)) impl_->DropCollider(c);
}

void PhysicsWorld::RigidbodyEnabled(Rigidbody2D& rigidbody) {
    Impl& w = *impl_;
    Impl::BodyState& b = w.RecordFor(rigidbody);
    b.enabled = true;
    b2Body* body = w.EnsureBody(b);
    Impl::SyncPose(*body, rigidbody.sceneObject());
    if (!body->IsEnabled()) body->SetEnabled(true);
    // Its colliders, and those that stood alone until it came (added to the object later).
    for (size_t i = 0; i < w.colliders.size(); ++i) {
        Impl::ColliderState& c = *w.colliders[i];
        if (c.enabled && (c.rigidbody == &b || c.collider->attachedRigidbody() == &rigidbody)) w.Refresh(c);
    }
}

void PhysicsWorld::RigidbodyDisabled(Rigidbody2D& rigidbody) {
    Impl& w = *impl_;
    Impl::BodyState* b = w.Find(rigidbody);
    if (!b) return;
    b->enabled = false;
    for (auto& c : w.colliders) {
        if (c->rigidbody == b) w.Leave(*c);
    }
    if (b->body) b->body->SetEnabled(false);
}

void PhysicsWorld::RigidbodyDestroyed(Rigidbody2D& rigidbody) {
    if (Impl::BodyState* b = impl_->Find(rigidbody)) impl_->DropBody(b);
}

}  // namespace engine
