# Reading torv-import's summary, shared by its end-to-end tests.

# The lines of a summary with those folded to the terminal's width joined again: a
# line wider than the terminal goes on in lines indented by four more blanks.
unfolded() {
    awk '{ match($0, /^ */); indent = RLENGTH }
        NR > 1 && indent >= start + 4 { sub(/^ +/, ""); line = line " " $0; next }
        NR > 1 { print line }
        { line = $0; start = indent }
        END { if (NR) print line }' "$1"
}
