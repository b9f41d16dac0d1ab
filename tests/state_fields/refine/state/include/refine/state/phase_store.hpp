// Fixture of the state-field check: one field that is only read, one that is only written.
struct Phase_Store {
    Array<std::int32_t, 1> Laue, LAUE_CLASS, Nat;
};
