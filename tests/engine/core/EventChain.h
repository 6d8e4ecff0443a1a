#pragma once

#include "reel/core/EventDispatcher.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace reel::test {

// A dispatcher in a chain: the event path goes through the parent.
class Node : public EventDispatcher {
  public:
    explicit Node(std::string name, Node* parent = nullptr)
        : name_(std::move(name)), parent_(parent) {}
    const std::string& name() const { return name_; }
    void setParent(Node* p) { parent_ = p; }

  protected:
    EventDispatcher* bubbleParent() const override { return parent_; }

  private:
    std::string name_;
    Node* parent_;
};

// Three levels, leaf -> middle -> root, and a log the listeners write to.
struct EventChain {
    std::shared_ptr<Node> root = std::make_shared<Node>("root");
    std::shared_ptr<Node> middle = std::make_shared<Node>("middle", root.get());
    std::shared_ptr<Node> leaf = std::make_shared<Node>("leaf", middle.get());
    std::vector<std::string> log;

    // A listener that logs "<node>:<what the event says>", then runs `also`.
    Listener logging(std::function<std::string(Event&)> entry,
                     std::function<void(Event&)> also = {}) {
        return [this, entry = std::move(entry), also = std::move(also)](Event& e) {
            log.push_back(static_cast<Node*>(e.currentTarget())->name() + ":" + entry(e));
            if (also) also(e);
        };
    }
};

}  // namespace reel::test
