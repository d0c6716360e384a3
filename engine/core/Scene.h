#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneManager;
class SceneObject;

// The objects of one loaded scene, in creation order. A scene is built afresh by its builder on
// every load.
class Scene {
public:
    Scene(SceneManager& manager, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    SceneManager& manager() const { return manager_; }

    // While the builder runs, components are only attached; Awake and OnEnable follow once the
    // whole scene exists, so builders can wire fields first.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    bool building() const { return building_; }

    // A root object by name, or a path "Root/Child/...".
    SceneObject* Find(std::string_view path) const;
    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

private:
    friend class SceneManager;
    friend class SceneObject;

    std::unique_ptr<SceneObject> Take(SceneObject* object);
    void Adopt(std::unique_ptr<SceneObject> object);

    SceneManager& manager_;
    std::string name_;
    bool building_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace engine
