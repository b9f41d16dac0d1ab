// The tie step reads a class that nothing sets; the reader fills another field that nothing reads.
void tie(Engine_State& st, int i) {
    const int laue = st.Ph.LAUE_CLASS(i);
    st.Ph.Laue(i) = 1;
    st.Ph.Nat(i) = laue + st.Ph.Nat(i);
}
