; The PPI's ports under each direction of its ports: reads of A8h-ABh
; after mode words, port writes and bit set/reset, and which slot page 1
; then shows. It runs from RAM, which stays in page 3 whatever port A
; does, and puts every port back as C-BIOS left it.
;
; RAM: C000h 'V' when done; C100h on the bytes read, in the order below;
; the screen shows them.
        include "video.inc"
        include "machine.inc"

BORDER          equ 06h
ram_code        equ 0D000h
read_count      equ 20

start:
        di
        call text_screen
        ld hl, sequence
        ld de, ram_code
        ld bc, sequence_end - sequence
        ldir
        ld ix, records
        call ram_code
        ld hl, records
        ld bc, 0201h
        push hl
        call text_at
        pop hl
        ld b, 10
        call print_bytes
        push hl
        ld bc, 0401h
        call text_at
        pop hl
        ld b, read_count - 10
        call print_bytes
        jp finish

; Each read goes to (IX), IX moving on.
record_a macro
        ld (ix + 0), a
        inc ix
        endm

sequence:
        in a, (0ABh)            ; the mode word C-BIOS set
        record_a
        in a, (0A8h)
        ld e, a                 ; C-BIOS's slots, put back at the end
        record_a
        in a, (0AAh)
        ld d, a                 ; and its port C
        record_a
        ; Port C: a write, a mode word, bit set and reset.
        ld a, 5Ah
        out (0AAh), a
        ld a, 82h
        out (0ABh), a
        in a, (0AAh)
        record_a
        ld a, 0Fh               ; bit 7 set
        out (0ABh), a
        ld a, 08h               ; bit 4 reset
        out (0ABh), a
        in a, (0AAh)
        record_a
        ; Port C both halves input, port B an output.
        ld a, 89h
        out (0ABh), a
        ld a, 33h
        out (0AAh), a
        in a, (0AAh)
        record_a
        ld a, 0C3h
        out (0A9h), a
        in a, (0A9h)
        record_a
        in a, (0ABh)
        record_a
        ld a, 82h
        out (0ABh), a
        in a, (0AAh)
        record_a
        in a, (0A9h)            ; the keyboard row 3 (none held)
        record_a
        ; Port A an input: it reads, and its pins keep the slots.
        ld a, 92h
        out (0ABh), a
        in a, (0A8h)
        record_a
        ld a, 0F0h              ; page 1 from slot 0 once an output
        out (0A8h), a
        in a, (0A8h)
        record_a
        ld a, (4000h)
        record_a
        ld a, 82h
        out (0ABh), a
        in a, (0A8h)
        record_a
        ld a, (4000h)
        record_a
        ld a, e
        out (0A8h), a
        ld a, (4000h)
        record_a
        ; One half of port C an input each.
        ld a, 81h
        out (0ABh), a
        ld a, 0A5h
        out (0AAh), a
        in a, (0AAh)
        record_a
        ld a, 88h
        out (0ABh), a
        in a, (0AAh)
        record_a
        ld a, 82h
        out (0ABh), a
        in a, (0AAh)
        record_a
        in a, (0A9h)            ; row 5 (none held)
        record_a
        ld a, d
        out (0AAh), a
        ret
sequence_end:

        cartridge_end
