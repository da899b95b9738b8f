#pragma once
// Intrusive doubly linked list. An element derives from Node<T> and lies in at
// most one list; destroying it unlinks it, and destroying a list detaches its
// elements without deleting them.

namespace TarnEngine {

template <class T>
class List;

template <class T>
class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() { Unlink(); }

    bool IsLinked() const { return m_next != nullptr; }

    // Takes the node out of its list; nothing when it is in none.
    void Unlink() {
        if (!m_next) return;
        m_prev->m_next = m_next;
        m_next->m_prev = m_prev;
        m_next = nullptr;
        m_prev = nullptr;
    }

private:
    friend class List<T>;

    Node* m_next = nullptr;
    Node* m_prev = nullptr;
};

template <class T>
class List {
public:
    // The head and tail sentinels are linked to each other while the list is empty.
    List() {
        m_head.m_next = &m_tail;
        m_tail.m_prev = &m_head;
    }

    ~List() {
        Clear();
        // Sentinels are never unlinked as elements are.
        m_head.m_next = nullptr;
        m_tail.m_prev = nullptr;
    }

    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool IsEmpty() const { return m_head.m_next == &m_tail; }

    // Appends the element, taking it out of any list it is in first.
    void PushBack(T* element) {
        Node<T>* node = element;
        node->Unlink();
        node->m_prev = m_tail.m_prev;
        node->m_next = &m_tail;
        m_tail.m_prev->m_next = node;
        m_tail.m_prev = node;
    }

    // The first element, or null when the list is empty.
    T* Front() const { return Element(m_head.m_next); }
    // The element after one of this list's elements, or null at the end.
    T* Next(const T* element) const { return Element(static_cast<const Node<T>*>(element)->m_next); }

    // Detaches every element without deleting it.
    void Clear() {
        while (T* element = Front()) element->Unlink();
    }

private:
    T* Element(Node<T>* node) const {
        return node == &m_tail ? nullptr : static_cast<T*>(node);
    }

    Node<T> m_head;
    Node<T> m_tail;
};

}  // namespace TarnEngine
