; One mapper's bank switching: for each of the mapper's windows (and some
; of its registers' mirrors) the cartridge writes each bank number of a
; list to the window's register and reads the marker that the window then
; shows. Every 8 KB block n >= 1 of the ROM holds n at its offset 4 (the
; build appends them to this first block); block 0 holds 0 there.
; Symbols: MAPPER (0 plain, 1 ASCII8, 2 ASCII16, 3 Konami, 4 Konami SCC).
;
; RAM: C000h 'V' when done; C100h + 16 p the markers of probe p, one per
; bank number; the screen shows them, a probe a row. A Konami SCC cartridge
; then plays a square wave on the SCC's first channel.
        include "video.inc"
        include "machine.inc"

BORDER          equ 0Dh
bank_count      equ 10
probe_routine   equ 0D000h          ; the probe runs from RAM
bank_list       equ 0D100h
slots_normal    equ 0D120h
slots_probing   equ 0D121h

start:
        di
        call text_screen
        call cartridge_in_page_2
        ; The first banks as the mapper starts, by writes a mapper guess
        ; counts (ld (nnnn),a).
        if MAPPER = 1
        xor a
        ld (6000h), a
        inc a
        ld (6800h), a
        inc a
        ld (7000h), a
        inc a
        ld (7800h), a
        endif
        if MAPPER = 2
        xor a
        ld (6000h), a
        inc a
        ld (7000h), a
        ld (77FFh), a
        endif
        if MAPPER = 3
        ld a, 1
        ld (6000h), a
        inc a
        ld (8000h), a
        inc a
        ld (0A000h), a
        endif
        if MAPPER = 4
        xor a
        ld (5000h), a
        inc a
        ld (7000h), a
        inc a
        ld (9000h), a
        inc a
        ld (0B000h), a
        endif
        ld hl, probe
        ld de, probe_routine
        ld bc, probe_end - probe
        ldir
        ld hl, banks
        ld de, bank_list
        ld bc, bank_count
        ldir
        in a, (0A8h)
        ld (slots_normal), a
        ; Page 0 from the cartridge's slot too, while a probe reads 0000h-3FFFh.
        and 0FCh
        ld b, a
        ld a, (slots_normal)
        rrca
        rrca
        and 03h
        or b
        ld (slots_probing), a

        ld iy, probes
        ld ix, records
        ld b, 2                 ; screen row
next_probe:
        ld l, (iy + 0)
        ld h, (iy + 1)
        ld a, h
        and l
        inc a
        jr z, probed            ; FFFFh ends the table
        push bc
        push iy
        push ix
        ld e, (iy + 2)
        ld d, (iy + 3)
        ld c, (iy + 4)
        call probe_routine
        pop ix                  ; the probe's markers
        pop iy
        pop bc
        ld c, 1
        call text_at
        push ix
        pop hl
        push bc
        ld b, bank_count
        call print_bytes
        pop bc
        inc b
        ld de, 16
        add ix, de
        ld de, 5
        add iy, de
        jr next_probe
probed:
        if MAPPER = 4
        call scc_tone
        endif
        jp finish

; Copied to probe_routine: for each bank number, (HL) := it, then the
; marker at (DE + 4) goes to (IX); at the end (HL) := C. Only relative
; jumps and RAM addresses, so that it runs wherever the banks are.
probe:
        inc de
        inc de
        inc de
        inc de
        ld a, (slots_probing)
        out (0A8h), a
        ld iy, bank_list
        ld b, bank_count
probe_bank:
        ld a, (iy + 0)
        ld (hl), a
        ld a, (de)
        ld (ix + 0), a
        inc ix
        inc iy
        djnz probe_bank
        ld (hl), c
        ld a, (slots_normal)
        out (0A8h), a
        ret
probe_end:

banks:
        if MAPPER = 2
        db 0, 1, 2, 3, 5, 7, 8, 9, 15, 255
        else
        db 0, 1, 2, 3, 5, 8, 15, 16, 31, 255
        endif

; Probes: the register written, the window read, the bank put back.
probes:
        dw 0000h, 0000h
        db 0
        dw 2000h, 2000h
        db 0
        if MAPPER = 0
        dw 4000h, 4000h
        db 0
        dw 6000h, 6000h
        db 0
        dw 8000h, 8000h
        db 0
        dw 0A000h, 0A000h
        db 0
        endif
        if MAPPER = 1
        dw 6000h, 4000h
        db 0
        dw 6800h, 6000h
        db 1
        dw 7000h, 8000h
        db 2
        dw 7800h, 0A000h
        db 3
        dw 67FFh, 4000h
        db 0
        dw 7FFFh, 0A000h
        db 3
        endif
        if MAPPER = 2
        dw 6000h, 4000h
        db 0
        dw 7000h, 8000h
        db 1
        dw 67FFh, 4000h
        db 0
        dw 77FFh, 8000h
        db 1
        dw 6800h, 8000h
        db 1
        dw 7800h, 8000h
        db 1
        endif
        if MAPPER = 3
        dw 4000h, 4000h
        db 0
        dw 6000h, 6000h
        db 1
        dw 8000h, 8000h
        db 2
        dw 0A000h, 0A000h
        db 3
        dw 7FFFh, 6000h
        db 1
        dw 0BFFFh, 0A000h
        db 3
        endif
        if MAPPER = 4
        dw 5000h, 4000h
        db 0
        dw 7000h, 6000h
        db 1
        dw 9000h, 8000h
        db 2
        dw 0B000h, 0A000h
        db 3
        dw 57FFh, 4000h
        db 0
        dw 6000h, 6000h
        db 1
        endif
        dw 0FFFFh

        if MAPPER = 4
; A square wave of 32 steps on channel 1 at 3579545 / (32 * 255) = 439 Hz.
scc_tone:
        ld a, 3Fh
        ld (9000h), a           ; the SCC's registers at 9800h
        ld hl, 9800h
        ld b, 16
scc_high:
        ld (hl), 60h
        inc hl
        djnz scc_high
        ld b, 16
scc_low:
        ld (hl), 0A0h
        inc hl
        djnz scc_low
        ld a, 254
        ld (9880h), a
        xor a
        ld (9881h), a
        ld a, 15
        ld (988Ah), a
        ld a, 1
        ld (988Fh), a
        ret
        endif

        ds 6000h - $, 0FFh
